#pragma once

#include "draw/models/text_style.h"

#include <QLabel>

#include <functional>
#include <optional>

namespace vandrel {

// Text with simple HTML markup (b, i, a, br, p, ul …) shown as one text in the base style. Links
// show in the link style (the base style when none); a click on one calls onLinkTap with its
// target, and does nothing without a callback (links never open by themselves).
class HtmlText : public QLabel {
public:
    HtmlText(const QString& text, const TextStyle& style, const std::optional<TextStyle>& linkStyle = {},
             std::function<void(const QString&)> onLinkTap = {}, QWidget* parent = nullptr);

    // The markup as it is shown: the text under a style sheet that gives links their style.
    static QString styledMarkup(const QString& text, const TextStyle& style, const TextStyle& linkStyle);
};

} // namespace vandrel
