/*
 * Fills a QTextDocument with one block per paragraph and paints it below a gap that the widget
 * adds itself. The height is computed from the width by laying the document out again, and
 * painting goes through the same function, so both agree on the line breaks. The document and its
 * last width are mutable because measuring is const.
 */
#include "presentation/screens/licenses/license_text_view.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

namespace vandrel {

LicenseTextView::LicenseTextView(const std::vector<LicenseParagraph>& paragraphs, const TextStyle& style,
                                 QWidget* parent)
    : QWidget(parent), style_(style)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    document_.setDefaultFont(style.qfont());
    document_.setDocumentMargin(0);
    QTextCursor cursor(&document_);
    bool first = true;
    for (const LicenseParagraph& paragraph : paragraphs) {
        QTextBlockFormat format;
        // The document drops the first block's top margin: the view keeps that gap itself.
        format.setTopMargin(first ? 0.0 : kParagraphGap);
        const bool centred = paragraph.indent == -1;
        format.setAlignment(centred ? Qt::AlignHCenter : Qt::AlignLeading);
        if (!centred)
            format.setLeftMargin(std::max(0, paragraph.indent));
        // A new document already holds one empty block. The first paragraph takes it over;
        // inserting a block here would leave an empty line on top.
        if (first)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format);
        first = false;
        // The paragraph's lines break inside its block: no paragraph gap between them.
        QString shown = centred ? paragraph.text.trimmed() : paragraph.text;
        // A plain newline given to insertText() would start a new block, with the paragraph gap
        // above it.
        shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
        cursor.insertText(shown);
    }
}

int LicenseTextView::heightForWidth(int width) const
{
    // Layout is the costly part, so it is repeated only for another width; the initial -1 forces
    // the first one.
    if (width != laidOutWidth_) {
        document_.setTextWidth(width);
        laidOutWidth_ = width;
    }
    // Rounded up so that the last line is not cut: a document 40.2 high gives 16 + 40.2 = 56.2, so
    // 57.
    return static_cast<int>(std::ceil(kParagraphGap + document_.size().height()));
}

QSize LicenseTextView::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 400;
    return {width, heightForWidth(width)};
}

void LicenseTextView::paintEvent(QPaintEvent* event)
{
    // The last width asked about may not be the real one, so the layout is brought back to it.
    heightForWidth(width());
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, style_.color.toQColor());
    context.clip = event->rect();
    painter.setClipRect(event->rect());
    painter.translate(0, kParagraphGap);
    // The clip must be in document coordinates, as the painter has moved down: a top of 20 becomes
    // 4.
    context.clip.translate(0, -kParagraphGap);
    document_.documentLayout()->draw(&painter, context);
}

} // namespace vandrel
