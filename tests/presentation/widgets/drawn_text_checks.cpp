/*
 * Goes through the texts that drawnTexts finds for a widget and fails for one that holds an
 * ellipsis or leaves its area by more than a few pixels.
 */
#include "drawn_text_checks.h"

#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <QChar>

#include <string>
#include <vector>

namespace vandrel::test {

void expectTextsWhole(QWidget* widget)
{
    const std::vector<DrawnText> drawn = drawnTexts(widget);
    // ASSERT_FALSE needs a void function and returns only from this one; the calling test runs on
    // after the failure.
    ASSERT_FALSE(drawn.empty());
    for (const DrawnText& text : drawn) {
        const std::string shown = text.text.toStdString();
        EXPECT_FALSE(text.text.contains(QChar(0x2026))) << "cut short: " << shown;
        EXPECT_GE(text.rect.left(), text.area.left() - 1.0) << shown;
        EXPECT_LE(text.rect.right(), text.area.right() + 2.0)
            << shown << " ends at " << text.rect.right() << " in " << text.area.right();
        EXPECT_GE(text.rect.top(), text.area.top() - 2.0) << shown;
        EXPECT_LE(text.rect.bottom(), text.area.bottom() + 3.0)
            << shown << " ends at " << text.rect.bottom() << " in " << text.area.bottom();
    }
}

} // namespace vandrel::test
