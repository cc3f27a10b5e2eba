#pragma once

#include "presentation/common/theme_records.h"

#include <QWidget>

namespace vandrel {

// What a chip looks like: its text style, padding and decoration.
struct AppChipTheme {
    TextStyle textStyle;
    double padding = 3.0;
    Color backgroundColor;
    double borderWidth = 1.0;
    Color borderColor;
    double radius = 4.0;

    // The program's one chip theme, that of the screenshot tiles.
    static AppChipTheme of(const ScreenshotListComponentTheme& theme);
};

// A label chip: the text in the chip's text style with its padding on its rounded box.
class AppChip : public QWidget {
public:
    AppChip(QString label, AppChipTheme theme, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    AppChipTheme theme_;
};

} // namespace vandrel
