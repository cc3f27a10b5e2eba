/*
 * Builds a dialog frame: a centred card stacking a title bar, a divider, the content, a second
 * divider and a row with the close button. The constructor assembles the widgets once and ends
 * with restyle, which applies the parts of the theme that must be pushed into widgets, namely the
 * content's text style, the divider colour and the button text. The card and title bar instead
 * read the theme each time they paint. A change of parent runs restyle again.
 */
#include "presentation/widgets/scaffold_dialog.h"

#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_scrollbar.h"
#include "presentation/widgets/control_support.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace vandrel {

namespace {

constexpr double kRadius = 8.0;

// The card: the dialog background with rounded corners and a soft shadow around.
class DialogCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ScaffoldDialogTheme& theme = themeOf(this).dialogTheme;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        painter.fillPath(shape, qcolor(theme.bodyColor));
        painter.strokePath(shape, QPen(qcolor(theme.dividerColor), 1.0));
    }
};

// The title bar: the title on the title colour, the card's top corners rounded.
class DialogTitleBar : public QWidget {
public:
    explicit DialogTitleBar(QString title) : title_(std::move(title)) { setFixedHeight(40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ScaffoldDialogTheme& theme = themeOf(this).dialogTheme;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The shape reaches 8 below the bar so that its lower rounded corners fall outside the
        // clip: at a height of 40 it ends at 48 and the curves begin at 40, which leaves the
        // bottom edge square.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, kRadius), kRadius, kRadius);
        painter.setClipRect(rect());
        painter.fillPath(shape, qcolor(theme.titleBarColor));
        painter.setFont(theme.titleStyle.qfont());
        painter.setPen(qcolor(theme.titleStyle.color));
        painter.drawText(QRectF(rect()).adjusted(16, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, title_);
    }

private:
    QString title_;
};

// The line gets its colour later: restyle finds it by this object name and sets the palette's
// Window colour, which autoFillBackground paints.
QWidget* divider()
{
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    line->setObjectName(QStringLiteral("dialogDivider"));
    return line;
}

} // namespace

// The title is read from options_ because options has already been moved from; this relies on
// options_ being declared before titleBar_. A null child is allowed and leaves the middle of the
// card out.
ScaffoldDialog::ScaffoldDialog(QWidget* child, Options options, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), card_(new DialogCard),
      titleBar_(new DialogTitleBar(options_.title)),
      close_(new AppButton(AppButtonType::primary)), child_(child)
{
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(options_.outerMargin);
    outer->addWidget(card_, 0, 0, Qt::AlignCenter);
    card_->setFixedWidth(static_cast<int>(std::round(options_.width)));
    if (options_.height)
        card_->setFixedHeight(static_cast<int>(std::round(*options_.height)));

    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar_);
    column->addWidget(divider());
    if (child_) {
        if (options_.scrollable) {
            auto* area = new QScrollArea;
            area->setWidgetResizable(true);
            area->setWidget(child_);
            // Both fills are switched off after setWidget, which turns the content's own fill on,
            // so that the card's background shows through.
            area->viewport()->setAutoFillBackground(false);
            child_->setAutoFillBackground(false);
            column->addWidget(new AppScrollbar(area), 1);
        } else {
            column->addWidget(child_, 1);
        }
    }
    column->addWidget(divider());
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 12, 16, 12);
    buttons->addStretch(1);
    AppButtonIconTheme size;
    size.minimumSize = QSizeF(120, 28);
    close_->setTheme(size);
    close_->setText(textsOf(parent).settings.closeButton);
    // Pressing the button only calls onClose; the dialog does not close itself, and an empty
    // callback makes the press do nothing.
    close_->setOnPressed([onClose = std::move(onClose)] {
        if (onClose)
            onClose();
    });
    buttons->addWidget(close_);
    column->addLayout(buttons);
    // Runs last because it looks the dividers up among the card's children, which they become when
    // the column takes them.
    restyle();
}

void ScaffoldDialog::changeEvent(QEvent* event)
{
    // Theme and texts are looked up from the widget, so a dialog created first and placed in a
    // window afterwards has to fetch them again.
    if (event->type() == QEvent::ParentChange)
        restyle();
    QWidget::changeEvent(event);
}

void ScaffoldDialog::restyle()
{
    const ScaffoldDialogTheme& theme = themeOf(this).dialogTheme;
    if (child_)
        applyTextStyle(child_, theme.bodyStyle);
    for (QWidget* line : card_->findChildren<QWidget*>(QStringLiteral("dialogDivider"))) {
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, qcolor(theme.dividerColor));
        line->setPalette(palette);
    }
    close_->setText(textsOf(this).settings.closeButton);
}

} // namespace vandrel
