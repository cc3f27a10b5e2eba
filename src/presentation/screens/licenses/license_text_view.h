#pragma once

#include "draw/models/text_style.h"
#include "entities/license_data.h"

#include <QTextDocument>
#include <QWidget>

#include <vector>

namespace vandrel {

// Paragraphs of a licence text (the Licenses screen gives each its own view): one under the other,
// each 16 pixels below the one before or the top, the lines of a paragraph right under each other. A centred paragraph (indent -1) shows trimmed and
// centred; any other keeps its text as it is, inset at the start by its indent in pixels. Its height
// follows its width.
class LicenseTextView : public QWidget {
public:
    static constexpr double kParagraphGap = 16.0;

    LicenseTextView(const std::vector<LicenseParagraph>& paragraphs, const TextStyle& style, QWidget* parent = nullptr);

    const QTextDocument& document() const { return document_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    mutable QTextDocument document_;
    mutable int laidOutWidth_ = -1;
    TextStyle style_;
};

} // namespace vandrel
