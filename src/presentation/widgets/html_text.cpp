/*
 * Shows marked-up text in a label by writing the styles into the markup itself as inline CSS. The
 * constructor builds that markup once through styledMarkup, and the presence of a callback decides
 * whether links react to the mouse.
 */
#include "presentation/widgets/html_text.h"

#include "presentation/widgets/control_support.h"

namespace vandrel {

namespace {
QString css(const TextStyle& style)
{
    const QFont font = style.qfont();
    const QColor c = qcolor(style.color);
    // A font sized in points reports -1 as its pixel size, so 14 is used then.
    return QStringLiteral("color:rgba(%1,%2,%3,%4); font-family:'%5'; font-size:%6px; font-weight:%7;")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha())
        .arg(font.family())
        .arg(font.pixelSize() > 0 ? font.pixelSize() : 14)
        .arg(font.weight());
}
} // namespace

QString HtmlText::styledMarkup(const QString& text, const TextStyle& style, const TextStyle& linkStyle)
{
    // Qt's rich text takes the colour of a link from an inline style on the element itself.
    QString body = text;
    const QString link = css(linkStyle) + QStringLiteral(" text-decoration:none;");
    body.replace(QStringLiteral("<a "), QStringLiteral("<a style=\"%1\" ").arg(link));
    // Both arguments go in at once, so a %1 inside the text is left as it is.
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(css(style), body);
}

HtmlText::HtmlText(const QString& text, const TextStyle& style, const std::optional<TextStyle>& linkStyle,
                   std::function<void(const QString&)> onLinkTap, QWidget* parent)
    : QLabel(parent)
{
    applyTextStyle(this, style);
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    // If this were on, the label would open links itself instead of emitting linkActivated.
    setOpenExternalLinks(false);
    setText(styledMarkup(text, style, linkStyle.value_or(style)));
    if (onLinkTap) {
        setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        connect(this, &QLabel::linkActivated, this, [onLinkTap = std::move(onLinkTap)](const QString& link) {
            onLinkTap(link);
        });
    } else {
        setTextInteractionFlags(Qt::NoTextInteraction);
    }
}

} // namespace vandrel
