/*
 * Builds a numbered marker out of two nodes, an ellipse and a text, and passes nearly everything
 * on to them. Drawing, bounds, disposal and JSON go through both parts, while hover and shadow
 * follow the ellipse alone. The number is not stored: it is parsed from the text's characters and
 * written back as characters. Repaints of either part are passed on through the bullet's own
 * repaint signal.
 */
#include "draw/drawables/bullet_drawable.h"

#include "draw/common/draw_canvas.h"
#include "draw/drawables/kind_drivers.h"

namespace vandrel {

BulletDrawable::BulletDrawable(ConstructKey key, BulletArgs args)
    : Drawable(key, DrawableArgs{.name = QStringLiteral("Bullet"), .size = QSizeF(kDefaultSize, kDefaultSize)}),
      background_(make<EllipseShapeDrawable>(EllipseArgs{std::move(args.fillPainter), std::move(args.strokePainter),
                                                          QSizeF(kDefaultSize, kDefaultSize)})),
      label_(make<TextDrawable>(TextArgs{.alignment = TextAlignVertical::center(),
                                         .fillPainter = std::move(args.textPainter),
                                         .size = QSizeF(kDefaultSize, kDefaultSize),
                                         .text = args.text.value_or(DrawText(QStringLiteral("Text"))),
                                         .textAlign = TextAlign::center}))
{
    // Both parts are separate nodes, so without these links a change to the circle or the text
    // would not reach those who watch the bullet.
    repaintObs().attachObservable(background_->repaintObs());
    repaintObs().attachObservable(label_->repaintObs());
    hoverRepaintObs().attachObservable(background_->hoverRepaintObs());
}

void BulletDrawable::setSize(const QSizeF& size)
{
    // The circle first: the bullet's aspect and bounds are computed from its size.
    background_->setSize(size);
    label_->setSize(size);
    Drawable::setSize(size);
}

std::int64_t BulletDrawable::number() const
{
    // Spaces around the digits are dropped: " 12 " gives 12. "3a", an empty text, the default
    // "Text" or a value too large for 64 bits leaves ok false and gives 1.
    bool ok = false;
    const qlonglong value = label_->text().text().trimmed().toLongLong(&ok, 10);
    return ok ? value : 1;
}

void BulletDrawable::setNumber(std::int64_t number)
{
    label_->setText(label_->text().withText(QString::number(number)));
}

void BulletDrawable::draw(DrawCanvas& canvas)
{
    // The circle goes first, so that its fill lies under the text.
    background_->draw(canvas);
    label_->draw(canvas);
}

void BulletDrawable::drawHover(DrawCanvas& canvas, const Pts& scale, const Paint& paint)
{
    background_->drawHover(canvas, scale, paint);
}

void BulletDrawable::drawShadow(DrawCanvas& canvas, const ShadowEffect& shadow)
{
    background_->drawShadow(canvas, shadow);
}

Recto BulletDrawable::paintBounds() const
{
    // The text may reach outside the circle, so the two boxes are united.
    return Recto::fromRect(background_->paintBounds().toQRectF().united(label_->paintBounds().toQRectF()));
}

void BulletDrawable::dispose()
{
    // The parts are not children of the bullet, so it disposes of them itself, before its own
    // node.
    background_->dispose();
    label_->dispose();
    Drawable::dispose();
}

std::vector<std::shared_ptr<DriverBase>> BulletDrawable::buildDrivers()
{
    auto list = Drawable::buildDrivers();
    list.push_back(std::make_shared<TextColorDriver>(label_));
    list.push_back(std::make_shared<StrokePainterDriver>(background_, true));
    list.push_back(std::make_shared<BulletNumberDriver>(self<BulletDrawable>()));
    list.push_back(std::make_shared<TextStyleDriver>(label_));
    return list;
}

void BulletDrawable::writeFields(JsonWriter& out) const
{
    out.key("background");
    background_->writeJson(out);
    out.key("text");
    label_->writeJson(out);
    Drawable::writeFields(out);
}

void BulletDrawable::readJson(const JsonRecord& record)
{
    // A missing "background" or "text" is read as an empty record, so each part still goes through
    // its own reading.
    background_->readJson(record.getMapOrEmpty("background"));
    label_->readJson(record.getMapOrEmpty("text"));
    Drawable::readJson(record);
}

} // namespace vandrel
