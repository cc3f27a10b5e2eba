// Whole compositions of controls painted offscreen and probed pixel by pixel. Set
// VANDREL_WIDGET_SAMPLES to a folder to keep the pictures.
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_button_switch.h"
#include "presentation/widgets/app_chip.h"
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/app_empty_panel.h"
#include "presentation/widgets/footer_panel.h"
#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/app_scrollbar.h"
#include "presentation/widgets/app_text_field.h"
#include "presentation/widgets/scaffold_dialog.h"
#include "presentation/widgets/window_header_bar.h"
#include "presentation/widgets/window_scaffold.h"

#include "test_configuration.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

namespace vandrel {
namespace {

using test::ThemedWindow;

// Turns a theme colour into a QColor, whose rgba() gives the packed QRgb that the probes compare
// with image pixels.
QColor q(const Color& c)
{
    return c.toQColor();
}

// A header like the editor's: a title and a few tool buttons between the logo and the window
// buttons, over an empty body.
QWidget* headerContent()
{
    // The widget has no parent here; the caller passes it to the scaffold along with the body. The
    // stretch pushes the two 32 by 32 tool buttons to the right end of the row.
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(8, 0, 8, 0);
    auto* title = new QLabel(QStringLiteral("Screenshot 2025-04-05"));
    applyTextStyle(title, AppTheme::light()->headerBarTheme.titleStyle);
    row->addWidget(title);
    row->addStretch(1);
    auto* settings = new AppButtonIcon(AppVectorAsset::settings, 32, 32);
    auto* selected = new AppButtonIcon(AppVectorAsset::undo, 32, 32);
    selected->setSelected(true);
    row->addWidget(selected);
    row->addWidget(settings);
    return content;
}

TEST(SamplesTest, HeaderBar)
{
    // Runs the same probes in both themes: the close red, the icon grey and the accent must be the
    // same on light and dark.
    for (const auto& theme : {AppTheme::light(), AppTheme::dark()}) {
        ThemedWindow window(QSize(560, 120), theme);
        auto configuration = std::make_shared<test::TestConfiguration>();
        auto* body = new QWidget;
        auto* scaffold = new WindowScaffold(headerContent(), body);
        // The provider sits above the scaffold, so the scaffold's widgets have the configuration
        // among their ancestors. The unique_ptr takes over the scaffold; the raw pointer stays
        // usable for lookups because the window lives until the end of the pass.
        window.setChild(std::make_unique<InheritedValue<IAppConfiguration>>(
            std::static_pointer_cast<IAppConfiguration>(configuration), std::unique_ptr<QWidget>(scaffold)));
        window.showExposed();
        WindowHeaderBar* bar = scaffold->headerBar();
        // The hover colour is animated, so the picture is taken only once the button has come to
        // rest; an earlier grab could catch a colour between the two states.
        QTest::mouseMove(bar->closeButton(), QPoint(24, 30));
        ASSERT_TRUE(test::waitFor([&] { return !bar->closeButton()->isAnimating(); }));
        test::settle();
        const QImage image = test::grabImage(&window);
        test::keepSample(image, theme->isDark() ? "header_bar_dark" : "header_bar_light");

        // The window background around, the red hovered close button with a white cross.
        EXPECT_TRUE(test::near(image.pixel(200, 80), q(theme->windowTheme.backgroundColor).rgba()));
        const QRect close(bar->closeButton()->mapTo(&window, QPoint(0, 0)), bar->closeButton()->size());
        // Three pixels in from the bottom left corner misses the cross and shows the plain fill.
        EXPECT_TRUE(test::near(image.pixel(close.left() + 3, close.bottom() - 3), qRgb(0xC4, 0x2B, 0x1C)));
        // Each match adds 1, a bool in an int sum. The tolerance of 40 lets in slightly blended
        // edge pixels of the thin strokes, and a threshold instead of an exact count keeps the
        // check independent of how the strokes are rasterised.
        int white = 0;
        for (int x = close.left(); x <= close.right(); ++x)
            for (int y = close.top(); y <= close.bottom(); ++y)
                white += test::near(image.pixel(x, y), qRgb(255, 255, 255), 40);
        EXPECT_GT(white, 8) << "the cross turns white";
        // The minimise icon is grey, not white.
        const QRect minimize(bar->minimizeButton()->mapTo(&window, QPoint(0, 0)), bar->minimizeButton()->size());
        int grey = 0;
        for (int x = minimize.left(); x <= minimize.right(); ++x)
            for (int y = minimize.top(); y <= minimize.bottom(); ++y)
                grey += test::near(image.pixel(x, y), qRgb(0x80, 0x80, 0x80), 30);
        EXPECT_GT(grey, 4);
        // The selected tool button is filled with the accent colour.
        AppButtonIcon* selected = nullptr;
        for (AppButtonIcon* b : descendants<AppButtonIcon>(bar))
            if (b->isSelected())
                selected = b;
        ASSERT_NE(selected, nullptr);
        // Near the left edge and half way down the 32 pixel high button, beside the icon and not
        // on it.
        const QPoint inSelected = selected->mapTo(&window, QPoint(3, 16));
        EXPECT_TRUE(test::near(image.pixel(inSelected), qRgb(0x3E, 0x63, 0xDD), 8));
        // The logo has colours of its own.
        const QRect logo(bar->logo()->mapTo(&window, QPoint(0, 0)), bar->logo()->size());
        EXPECT_FALSE(test::near(image.pixel(logo.center()), q(theme->windowTheme.backgroundColor).rgba(), 10));
    }
}

TEST(SamplesTest, Dialog)
{
    ThemedWindow window(QSize(480, 360));
    auto* text = new QLabel(QStringLiteral("Screenshots are saved to the folder below.\nChange it at any time."));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(text);
    auto* field = new AppTextField;
    field->setText(QStringLiteral("/home/me/Pictures/Vandrel"));
    column->addWidget(field);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Dark theme")));
    row->addStretch(1);
    row->addWidget(new AppButtonSwitch(true, [](bool) {}));
    column->addLayout(row);
    int closed = 0;
    auto* dialog = new ScaffoldDialog(content, {.title = QStringLiteral("Settings"), .width = 380},
                                      [&] { ++closed; }, &window);
    window.setChild(std::unique_ptr<QWidget>(dialog));
    window.showExposed();
    // The grab waits until the switch is at rest. An empty list counts as not ready, so the wait
    // also covers a switch that is not there yet.
    ASSERT_TRUE(test::waitFor([&] {
        const auto toggles = descendants<AppButtonSwitch>(&window);
        AppButtonSwitch* toggle = toggles.empty() ? nullptr : toggles[0];
        return toggle && !toggle->isSliding();
    }));
    const QImage image = test::grabImage(&window);
    test::keepSample(image, "dialog_light");

    const ScaffoldDialogTheme& theme = AppTheme::light()->dialogTheme;
    QWidget* card = dialog->card();
    const QRect box(card->mapTo(&window, QPoint(0, 0)), card->size());
    // The width comes from the options; no height is given, so the card must stay well under the
    // window's 360.
    EXPECT_EQ(box.width(), 380);
    EXPECT_LT(box.height(), 300) << "without a height the card takes its content's";
    EXPECT_TRUE(test::near(image.pixel(box.center().x(), box.top() + 20), q(theme.titleBarColor).rgba(), 4));
    EXPECT_TRUE(test::near(image.pixel(box.left() + 4, box.bottom() - 4), q(theme.bodyColor).rgba(), 4));
    EXPECT_TRUE(test::near(image.pixel(5, 5), q(AppTheme::light()->windowTheme.backgroundColor).rgba()))
        << "outside the card";
    AppButton* button = dialog->closeButton();
    const QRect closeBox(button->mapTo(&window, QPoint(0, 0)), button->size());
    EXPECT_GE(closeBox.width(), 120);
    EXPECT_GE(closeBox.height(), 28);
    EXPECT_GT(closeBox.right(), box.right() - 40) << "aligned to the end";
    EXPECT_TRUE(test::near(image.pixel(closeBox.left() + 4, closeBox.center().y()), qRgb(0x3E, 0x63, 0xDD), 8));
    EXPECT_EQ(dialog->findChild<QScrollArea*>(), nullptr) << "not scrollable: no scroll view";
    // The callback only counts; exactly one call means that press and release do not both report.
    test::RealMouse().click(button, QPoint(10, 10));
    EXPECT_EQ(closed, 1);
}

TEST(SamplesTest, ScrollableDialogWrapsItsContent)
{
    ThemedWindow window(QSize(480, 360));
    auto* content = new QLabel(QStringLiteral("Licence text"));
    auto* dialog =
        new ScaffoldDialog(content,
                           {.title = QStringLiteral("Licenses"), .width = 300, .height = 200, .scrollable = true},
                           {}, &window);
    window.setChild(std::unique_ptr<QWidget>(dialog));
    window.showExposed();
    // With scrollable set the content gets exactly one AppScrollbar, and the given height of 200
    // replaces the content's own, which for one line of text would be far less.
    EXPECT_EQ(descendants<AppScrollbar>(dialog).size(), 1u);
    EXPECT_EQ(dialog->card()->height(), 200);
}

TEST(SamplesTest, OpenDropDown)
{
    ThemedWindow window(QSize(260, 220));
    auto* field = new AppDropDownField<QString>({QStringLiteral("English"), QStringLiteral("Русский")},
                                                QStringLiteral("English"), {},
                                                [](const QString& v, bool) { return v; }, &window);
    field->setGeometry(20, 20, 160, 32);
    window.showExposed();
    field->openMenu();
    ASSERT_NE(field->menu(), nullptr);
    // Hovering the second row keeps the pointer off the first, so the accent found there later
    // comes from being the current value and not from hover.
    test::RealMouse().move(field->menu(), field->menu()->rowRect(1).center());
    const QImage image = test::grabImage(&window);
    test::keepSample(image, "drop_down_open");
    const QRect menu = field->menu()->geometry();
    // The field starts at y 20 and is 32 high, so 52 puts the menu directly under it.
    EXPECT_EQ(menu.top(), 52);
    EXPECT_TRUE(test::near(image.pixel(menu.left() + 4, menu.top() + 16), qRgb(0x3E, 0x63, 0xDD), 6))
        << "the row of the value";
}

TEST(SamplesTest, FooterEmptyPanelAndChip)
{
    ThemedWindow window(QSize(300, 200));
    const AppTheme& theme = *AppTheme::light();
    auto* empty = new AppEmptyPanel(QStringLiteral("No screenshots yet"), &window);
    empty->setGeometry(0, 0, 300, 140);
    auto* button = new AppButtonIcon(AppVectorAsset::trash, 32, 32);
    auto* footer = new FooterPanel({button}, Qt::AlignRight, &window);
    // No layout is involved, so the footer is placed with its own height, which must be set before
    // the window shows: 168 + 32 = 200 reaches the window's bottom edge.
    footer->setGeometry(0, 168, 300, footer->height());
    auto* chip =
        new AppChip(QStringLiteral("1920×1080"), AppChipTheme::of(theme.screenshotListComponentTheme), &window);
    chip->move(10, 10);
    chip->resize(chip->sizeHint());
    window.showExposed();
    const QImage image = test::grabImage(&window);
    test::keepSample(image, "footer_empty_chip");

    EXPECT_EQ(footer->height(), 32);
    EXPECT_TRUE(test::near(image.pixel(100, 168), q(theme.footerPanel.topBorderColor).rgba()));
    EXPECT_TRUE(test::near(image.pixel(100, 185), q(theme.footerPanel.backgroundColor).rgba()));
    // The point at x = width lies one past the button's last pixel, so 300 means it touches the
    // window's right edge.
    EXPECT_EQ(button->mapTo(&window, QPoint(button->width(), 0)).x(), 300) << "aligned to the end";
    // The searched box, x 60 to 239 and y 55 to 84, surrounds the centre (150, 70) of the 300 by
    // 140 panel.
    int ink = 0;
    for (int x = 60; x < 240; ++x)
        for (int y = 55; y < 85; ++y)
            ink += test::near(image.pixel(x, y), q(theme.emptyBlock.textStyle.color).rgba(), 60);
    EXPECT_GT(ink, 20) << "the placeholder text in the middle";
    // The chip's translucent dark box over the window.
    const QRgb box = image.pixel(12, 10 + chip->height() / 2);
    EXPECT_LT(qRed(box), 120);
    EXPECT_GT(qRed(box), 40);
}

} // namespace
} // namespace vandrel
