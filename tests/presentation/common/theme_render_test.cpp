// Light and dark themes painted: a sample of controls drawn only from theme values, checked pixel by
// pixel. Set VANDREL_THEME_SAMPLES to a folder to keep the pictures.
#include "presentation/common/app_assets.h"
#include "presentation/common/app_theme.h"
#include "resources/asset_bundle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace vandrel {
namespace {

QColor q(const Color& color)
{
    return color.toQColor();
}

// An empty fill or border leaves that part undrawn, as with the primary button, which is painted
// without a border.
void roundedBox(QPainter& p, const QRectF& r, double radius, const std::optional<Color>& fill,
                const std::optional<Color>& border, double borderWidth = 1.0)
{
    QPainterPath path;
    // The inset of half a pixel is there because a pen is centred on its path: for a box at x 240
    // the path runs at 240.5, and a pen of width 1 covers column 240 instead of blurring over two
    // columns.
    path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (fill)
        p.fillPath(path, q(*fill));
    if (border)
        p.strokePath(path, QPen(q(*border), borderWidth));
}

void text(QPainter& p, const TextStyle& style, const QRectF& r, const QString& s, int flags = Qt::AlignVCenter)
{
    p.setFont(style.qfont());
    p.setPen(q(style.color));
    p.drawText(r, flags, s);
}

// An icon tinted like the icon control does it: drawn, then its colour put in with source-in.
void icon(QPainter& p, AppVectorAsset asset, const QRect& r, const Color& color)
{
    // Tinting needs a picture of its own: source-in works on whatever the target already holds,
    // and on the main image it would recolour the background too.
    QImage image(r.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and leftover alpha would show up as tinted noise.
    image.fill(Qt::transparent);
    QPainter ip(&image);
    ip.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(resourcePath(assetPath(asset))).render(&ip, QRectF(QPointF(), r.size()));
    // Keeps the alpha already drawn and replaces the colour, so a pixel the SVG half covers
    // becomes a half-opaque tint, whatever colours the SVG has.
    ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
    ip.fillRect(image.rect(), q(color));
    ip.end();
    p.drawImage(r.topLeft(), image);
}

// A window with a header, a floating panel with buttons, a text field and a tool bar.
QImage paintSample(const AppTheme& t)
{
    // LightAndDarkSamples reads fixed points and rectangles of this layout, so moving a shape
    // means moving its checks as well.
    QImage image(360, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(image.rect(), q(t.windowTheme.backgroundColor));

    QSvgRenderer(resourcePath(assetPath(AppVectorAsset::logo))).render(&p, QRectF(8, 6, 24, 24));
    text(p, t.headerBarTheme.titleStyle, QRectF(40, 0, 200, 36), QStringLiteral("Vandrel"));
    const AppButtonIconTheme& header = t.buttonIconStyle;
    // Three slots of 32 pixels end flush with the right edge: 360 - 96 = 264, then 296 and 328,
    // with a 24 pixel icon inset by 4.
    int x = 360 - 3 * 32;
    for (AppVectorAsset a : {AppVectorAsset::minimize, AppVectorAsset::maximize, AppVectorAsset::close}) {
        icon(p, a, QRect(x + 4, 6, 24, 24), *header.iconColor.resolve({}));
        x += 32;
    }

    const FloatingPanelTheme& panel = t.floatingPanel;
    const QRectF box(16, 44, 200, 180);
    roundedBox(p, box, panel.radius, panel.backgroundColor, panel.borderColor, panel.borderWidth);
    // Inset by one pixel at the left, right and top so that the band does not cover a frame one
    // pixel wide.
    p.fillRect(QRectF(box.left() + 1, box.top() + 1, box.width() - 2, panel.headerHeight), q(panel.headerColor));
    text(p, panel.titleStyle, QRectF(box.left() + panel.padding, box.top(), 180, panel.headerHeight),
         QStringLiteral("Brush"));

    const AppButtonTheme& primary = t.buttonPrimaryStyle;
    const QRectF ok(28, 84, 84, 32);
    roundedBox(p, ok, *primary.radius, primary.backgroundColor.resolve({}), std::nullopt);
    text(p, *primary.textStyle, ok, QStringLiteral("Apply"), Qt::AlignCenter);

    const AppButtonTheme& outline = t.buttonOutlineStyle;
    const QRectF cancel(120, 84, 84, 32);
    roundedBox(p, cancel, *outline.radius, outline.backgroundColor.resolve({WidgetState::hovered}),
               outline.borderColor.resolve({WidgetState::hovered}));
    text(p, *outline.textStyle, cancel, QStringLiteral("Cancel"), Qt::AlignCenter);

    const BaseFieldTheme& field = t.baseFieldTheme;
    const QRectF input(28, 132, 176, field.height);
    // Background at rest but border in the focused state: the test looks for that border colour
    // along the top edge.
    roundedBox(p, input, field.radius, field.backgroundColor.resolve({}),
               field.borderColor.resolve({WidgetState::focused}), field.borderWidth);
    icon(p, AppVectorAsset::positionX, QRect(32, 136, 24, 24), *t.fieldTheme.iconButton.iconColor.resolve({}));
    text(p, *t.fieldTheme.textStyle.resolve({}), input.adjusted(32, 0, 0, 0), QStringLiteral("128"));
    text(p, t.fieldTheme.groupLabelStyle, QRectF(28, 176, 176, 20), QStringLiteral("Position"));

    const AppButtonIconTheme& tools = t.buttonIconOutlineStyle;
    int y = 44;
    bool first = true;
    for (AppVectorAsset a : {AppVectorAsset::selectTool, AppVectorAsset::shapeTool, AppVectorAsset::arrowTool,
                             AppVectorAsset::textTool, AppVectorAsset::measureTool}) {
        // Just the first tool is selected. The boxes start at y 44, 82, 120, 158 and 196, so the
        // test finds the selected icon at 44 + 4 = 48 and an unselected one at 82 + 4 = 86.
        const WidgetStates states = first ? WidgetStates{WidgetState::selected} : WidgetStates{};
        roundedBox(p, QRectF(240, y, 32, 32), *tools.radius, tools.backgroundColor.resolve(states),
                   tools.borderColor.resolve(states));
        icon(p, a, QRect(244, y + 4, 24, 24), *tools.iconColor.resolve(states));
        y += 38;
        first = false;
    }
    return image;
}

int pixelsNear(const QImage& image, const QRect& area, const QColor& color, int tolerance = 40)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 1 or 0. Channel differences of 10, 15 and 15 sum to 40 and still
            // count at the default tolerance; a sum of 41 does not.
            n += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                     std::abs(c.blue() - color.blue()) <=
                 tolerance;
        }
    return n;
}

int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Pixels nearer to the ink than to the ground: where a tinted line drawing shows.
int inkedPixels(const QImage& image, const QRect& area, const QColor& ink, const QColor& ground)
{
    // Thin antialiased lines may not reach the full ink colour, so the nearer of the two colours
    // decides. With black ink on white, grey 100 is 300 from the ink and 465 from the ground and
    // counts; a tie does not.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += distance(c, ink) < distance(c, ground);
        }
    return n;
}

TEST(ThemeRendering, LightAndDarkSamples)
{
    // Comes before paintSample, which looks up the logo and the icons by resource path.
    ASSERT_TRUE(loadAppAssets());
    for (const auto& theme : {AppTheme::light(), AppTheme::dark()}) {
        const AppTheme& t = *theme;
        const QImage image = paintSample(t);
        const QString name = t.isDark() ? "dark" : "light";
        if (const QByteArray dir = qgetenv("VANDREL_THEME_SAMPLES"); !dir.isEmpty())
            image.save(QDir(QString::fromLocal8Bit(dir)).filePath("theme-" + name + ".png"));

        // The window, the panel and the selected tool show their theme colours.
        EXPECT_EQ(image.pixelColor(350, 230), q(t.windowTheme.backgroundColor)) << name.toStdString();
        // Lies below the "Position" label, whose box ends at y 196, and inside the panel, which
        // ends at 224.
        EXPECT_EQ(image.pixelColor(60, 210), q(t.floatingPanel.backgroundColor)) << name.toStdString();
        // Two pixels inside the button's left edge at 28, clear of the centred label.
        EXPECT_EQ(image.pixelColor(30, 100), q(*t.buttonPrimaryStyle.backgroundColor.resolve({})));
        // Between the box edge at 240 and the icon's start at 244, so the icon's strokes cannot
        // disturb it.
        EXPECT_EQ(image.pixelColor(242, 60), q(*t.buttonIconOutlineStyle.backgroundColor.resolve({WidgetState::selected})));
        EXPECT_EQ(image.pixelColor(12, 18), QColor(0x3E, 0x63, 0xDD)) << "the logo's ground";
        // Texts are drawn in their styles' colours: the header title, the button label, the field.
        EXPECT_GT(pixelsNear(image, QRect(40, 8, 80, 22), q(t.headerBarTheme.titleStyle.color)), 20) << name.toStdString();
        // White is fixed here instead of read from the theme: both themes must give the label this
        // colour.
        EXPECT_GT(pixelsNear(image, QRect(40, 90, 60, 20), Qt::white), 20) << name.toStdString();
        EXPECT_GT(pixelsNear(image, QRect(60, 138, 60, 20), q(t.fieldTheme.textStyle.resolve({})->color)), 10);
        // Tinted icons: the unselected tools carry the icon colour, the selected one white.
        EXPECT_GT(inkedPixels(image, QRect(244, 86, 24, 24), q(*t.buttonIconOutlineStyle.iconColor.resolve({})),
                              q(*t.buttonIconOutlineStyle.backgroundColor.resolve({}))),
                  30);
        // The tolerance is 10 instead of 40, so that pale blends at the icon's edges do not pass
        // for white.
        EXPECT_GT(pixelsNear(image, QRect(244, 48, 24, 24), Qt::white, 10), 15);
        // The focused field's frame.
        EXPECT_GT(pixelsNear(image, QRect(28, 132, 176, 2), q(*t.baseFieldTheme.borderColor.resolve({WidgetState::focused}))),
                  100);
    }
    // The two pictures differ where the themes do.
    EXPECT_NE(paintSample(*AppTheme::light()), paintSample(*AppTheme::dark()));
}

} // namespace
} // namespace vandrel
