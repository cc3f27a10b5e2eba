/*
 * Builds numbered bullets and carries style from one to another. With a style template, a new
 * bullet takes the template's text style and copies of its painters; without one it gets a white
 * fill, a black outline of width 1 and black Arial text. Its number comes from the template's text
 * or, failing that, from the counter held in the tool context.
 */
#include "presentation/screens/editor/tools/bullet_tool_controller.h"

#include "draw/drawables/bullet_drawable.h"
#include "draw/models/color_brush.h"
#include "draw/models/painter.h"
#include "presentation/common/translation.h"

#include <limits>

namespace vandrel {

namespace {

std::shared_ptr<FillPainter> colorFill(const Color& color)
{
    return std::make_shared<FillPainter>(std::make_shared<ColorBrush>(color));
}

} // namespace

const QString& BulletToolController::tooltip(const Translation& texts) const
{
    return texts.editor.toolbar.bulletToolHint;
}

QString BulletToolController::getNextBulletNumber()
{
    // A template takes over the numbering, and the shared counter is then neither read nor
    // advanced: a template reading "7" gives "8" whatever the counter holds.
    if (const auto& style = styleTemplate()) {
        bool ok = false;
        // ok turns false for text that isn't a number or doesn't fit. The largest qlonglong
        // parses, but adding one to it would overflow, so it also yields 1.
        const qlonglong number = style->text().text().trimmed().toLongLong(&ok);
        // Only this tool and the number driver write a bullet's number, both as decimal integers;
        // anything else (a damaged document) starts again at 1.
        return QString::number(ok && number < std::numeric_limits<qlonglong>::max() ? number + 1 : 1);
    }
    // Raised before use, so a counter at 0 gives "1" and then "2". Every call on this path uses up
    // a number, even if no bullet comes of it.
    auto& counter = *context().bulletCounter;
    ++counter;
    return QString::number(counter);
}

std::shared_ptr<BulletDrawable> BulletToolController::buildPrototype()
{
    const auto& style = styleTemplate();
    const DrawTextStyle textStyle = style ? style->text().style()
                                          : DrawTextStyle(20.0, 400, DrawFontStyle::normal, std::nullopt, 0.0,
                                                          std::nullopt, 1.0, QStringLiteral("Arial"));
    return Drawable::make<BulletDrawable>(BulletArgs{
        .fillPainter = style ? copyOf(style->fillPainter()) : colorFill(Color::white()),
        .strokePainter = style ? copyOf(style->strokePainter())
                               : std::make_shared<StrokePainter>(std::make_shared<ColorBrush>(Color::black()),
                                                                 StrokeSettings{.strokeWidth = 1.0}),
        .text = DrawText(getNextBulletNumber(), textStyle),
        .textPainter = style ? copyOf(style->textFillPainter()) : colorFill(Color::black()),
    });
}

// Copies the three painters only; the target keeps its own number and text style.
void BulletToolController::copyStyle(const BulletDrawable& from, BulletDrawable& to) const
{
    to.setFillPainter(copyOf(from.fillPainter()));
    to.setStrokePainter(copyOf(from.strokePainter()));
    to.setTextFillPainter(copyOf(from.textFillPainter()));
}

} // namespace vandrel
