/*
 * Shows and edits the font of a text through one driver: two lists for family and face, three
 * boxes for the numbers. A choice in a list is written through edits_ as a changed copy of the
 * driver's current style, while each number box writes to the driver by itself. Changes come back
 * through two subscriptions: new fonts rebuild both lists, and a changed text is compared with
 * shown_ to refresh just what differs. The lists show the family and face the text is really drawn
 * in, which can differ from those its style names. After a change of width, number text or face,
 * the rows are laid out again.
 */
#include "presentation/screens/editor/inspector/text_style_driver_view.h"

#include "app/app_configuration.h"
#include "core/views/inherited_value.h"
#include "data/app_repository.h"
#include "draw/models/text_block.h"
#include "presentation/common/translation.h"
#include "presentation/widgets/driver_group.h"
#include "presentation/screens/editor/inspector/driver_numbers.h"
#include "presentation/screens/editor/inspector/number_driver_views.h"
#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/edit_drop_down_field.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/driver_field.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vandrel {

namespace dn = driver_numbers;

namespace {

// Rounds to the nearest hundred from 100 to 900, the steps the font list works in: 350 gives 400,
// 40 gives 100 and 1000 gives 900.
FontWeight weightOf(const DrawTextStyle& style)
{
    const int hundreds = std::clamp(static_cast<int>(std::lround(style.fontWeight() / 100.0)), 1, 9);
    return fontWeightFromValue(hundreds * 100).value_or(FontWeight::w400);
}

FontStyle postureOf(const DrawTextStyle& style)
{
    return style.fontStyle() == DrawFontStyle::italic ? FontStyle::italic : FontStyle::normal;
}

// Takes over just weight and posture, so the family and the numbers of the style stay; the face's
// default flag has no place in a text style and is dropped.
DrawTextStyle withFace(const DrawTextStyle& style, const FontInfoStyle& face)
{
    return style.copyWith({.fontStyle = face.style == FontStyle::italic ? DrawFontStyle::italic : DrawFontStyle::normal,
                           .fontWeight = weightValue(face.weight)});
}

// The fonts of the window's application repository, none outside a window.
Observable<TextStyleDriverView::Fonts, NeverEqual<TextStyleDriverView::Fonts>>* windowFonts(QWidget* context)
{
    auto* provider = InheritedValue<IAppConfiguration>::of(context);
    // Without fonts the view still works: the lists are empty and the number boxes are not
    // affected.
    if (!provider)
        return nullptr;
    try {
        // The pointer owns nothing, so the repository has to outlive the view that reads and
        // watches it.
        return &provider->value().repositoryProvider().app()->fontsObs;
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

// The family is the one the style names, installed or not; the face is the one asked for, not one
// matched to the font's files.
FontSelectVariant FontSelectVariant::from(const DrawTextStyle& style)
{
    return {style.fontFamily(), FontInfoStyle{weightOf(style), postureOf(style), false}};
}

// Equal variants must have equal hashes, so the style's hash has to leave out the default flag
// just as its comparison does. The shift keeps the two parts from cancelling out when they are the
// same number.
std::size_t FontSelectVariant::hash() const
{
    return qHash(family) ^ (style.hash() << 1);
}

std::vector<FontSelectVariant> TextStyleDriverView::familyItems(const Fonts& fonts, FontWeight weight, FontStyle style)
{
    std::vector<FontSelectVariant> items;
    items.reserve(fonts.size());
    for (const auto& [name, info] : fonts) {
        // findVariant throws for a family without files. Catching it inside the loop drops that
        // family alone, so the result can be shorter than the fonts.
        try {
            items.push_back({name, info.findVariant(weight, style)});
        } catch (const std::logic_error&) {
            // A family without files has no face to offer.
        }
    }
    return items;
}

void TextStyleDriverView::paintFamilyItem(QPainter& painter, const QString& family, bool collapsed,
                                          const QRectF& area, const TextStyle& style)
{
    QFont font = style.qfont();
    // Just the family is replaced; size and weight stay those of the given text style, so the
    // menu's names keep one size.
    if (!collapsed)
        font.setFamilies({family});
    // The painter is the caller's: without save and restore the clip, font and pen set here would
    // carry over to whatever it paints next.
    painter.save();
    painter.setClipRect(area);
    painter.setFont(font);
    painter.setPen(qcolor(style.color));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, family);
    painter.restore();
}

// The lists and boxes must exist before buildLists runs, as it fills and reads them, and the
// subscriptions come last so that no change arrives at a half-built view. `shown_` reads from
// driver_, since the parameter has been moved from by then.
TextStyleDriverView::TextStyleDriverView(std::shared_ptr<TextStyleDriver> driver, DrawController* controller,
                                         QWidget* parent)
    : QWidget(parent), driver_(std::move(driver)), edits_(controller), fonts_(windowFonts(parent)),
      shown_(driver_->getValue())
{
    const auto& t = textsOf(parent).editor.inspector.textStyle;
    // The callbacks stored in the fields hold the driver weakly, so they do not keep it alive;
    // once it is gone a choice does nothing.
    const std::weak_ptr<TextStyleDriver> weak = driver_;
    // The change is applied to the style the driver holds at the moment of the choice, not to a
    // copy taken earlier, so a size entered in the meantime is kept.
    const auto write = [this, weak](const auto& change) {
        if (auto d = weak.lock())
            edits_.set(std::static_pointer_cast<Driver<DrawTextStyle>>(d), change(d->getValue()));
    };

    family_ = new EditDropDownField<FontSelectVariant>(
        edits_, {}, FontSelectVariant::from(shown_),
        [write](const FontSelectVariant& v) {
            // Family and face are written together. If a text of weight 700 is given a family that
            // has just a 400 face, its style gets 400, a face the family really has.
            write([&](const DrawTextStyle& s) { return withFace(s, v.style).copyWith({.fontFamily = v.family}); });
        },
        [](const FontSelectVariant& v, bool) { return v.family; });
    family_->setItemPainter([](QPainter& painter, const FontSelectVariant& v, bool collapsed, const QRectF& area,
                               const TextStyle& style) { paintFamilyItem(painter, v.family, collapsed, area, style); });
    family_->setMenuWidth(200);
    family_->setLivePreviewEnabled(true);
    style_ = new EditDropDownField<FontInfoStyle>(
        edits_, {}, FontInfoStyle{weightOf(shown_), postureOf(shown_), false},
        [write](const FontInfoStyle& face) { write([&](const DrawTextStyle& s) { return withFace(s, face); }); },
        [](const FontInfoStyle& face, bool) { return face.label(); });
    style_->setLeadingIcon(AppVectorAsset::textWeight);
    style_->setLivePreviewEnabled(true);

    // Makes one number box over the whole style: `set` returns a copy with one number changed. The
    // order of the calls below is the order of fields().
    const auto box = [&](AppVectorAsset icon, DriverField<DrawTextStyle, double>::TextOf text,
                         std::optional<double> (*parse)(const QString&),
                         std::function<DrawTextStyle(const DrawTextStyle&, double)> set,
                         std::vector<QString> presets) {
        DriverFieldOptions<DrawTextStyle, double> o = decimalOptions<DrawTextStyle>(
            controller, [set](const DrawTextStyle& style, const double& p) { return set(style, p); });
        // Replaces the plain decimal parser from decimalOptions, since two of the three boxes work
        // in percent.
        o.parser = parse;
        o.presets = std::move(presets);
        o.presetsLivePreview = true;
        auto* field = numberField<DrawTextStyle, double>(driver_, std::move(text), icon, o);
        fields_.push_back(field);
        return field;
    };
    const std::vector<QString> percents = {"50%", "75%", "100%", "125%", "150%", "175%", "200%"};
    auto* size = box(
        AppVectorAsset::textSize, [](const DrawTextStyle& s) { return dn::trimmed(s.fontSize()); }, dn::parseDecimal,
        [](const DrawTextStyle& s, double p) { return s.copyWith({.fontSize = std::max(0.0, p)}); },
        {"8", "10", "12", "14", "16", "18", "20", "24", "32", "36", "40", "48", "56", "64", "96", "128"});
    // Stored as a factor and shown in percent: 1.5 shows as 150%, and an entered 150 stores 1.5.
    // Negative entries become 0.
    auto* lineHeight = box(
        AppVectorAsset::textLineHeight,
        [](const DrawTextStyle& s) { return dn::trimmed(s.height() * 100.0) + QStringLiteral("%"); },
        dn::parsePercent,
        [](const DrawTextStyle& s, double p) { return s.copyWith({.height = std::max(0.0, p / 100.0)}); }, percents);
    // Stored as a factor too, but with no lower limit: an entered -5 stores -0.05 and draws the
    // letters closer together.
    auto* spacing = box(
        AppVectorAsset::textLetterSpacing,
        [](const DrawTextStyle& s) { return dn::trimmed(s.letterSpacing() * 100.0) + QStringLiteral("%"); },
        dn::parsePercent, [](const DrawTextStyle& s, double p) { return s.copyWith({.letterSpacing = p / 100.0}); },
        percents);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DriverGroup(t.font, family_, this));
    // Equal stretch gives each group half the row. The row is remembered with the bare controls,
    // not their groups, because arrangeRows measures the controls.
    const auto pair = [&](const QString& a, QWidget* first, const QString& b, QWidget* second) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new DriverGroup(a, first, this), 1);
        row->addWidget(new DriverGroup(b, second, this), 1);
        column->addLayout(row);
        rows_.push_back({row, {first, second}});
    };
    pair(t.size, size, t.style, style_);
    pair(t.lineHeight, lineHeight, t.letterSpacing, spacing);
    // A longer number may no longer fit half the row.
    for (QWidget* field : fields_)
        connect(static_cast<DriverFieldBase*>(field)->lineEdit(), &QLineEdit::textChanged, this,
                [this] { arrangeRows(); });

    // Fills the lists once by hand, as a subscription tells only of later changes.
    buildLists();
    if (fonts_)
        fontsWatch_ = ScopedSubscription(fonts_->addListener(VoidCallback([this] { buildLists(); })));
    // Both subscriptions are the last members of the class, so they are destroyed before driver_
    // and the other members their callbacks use.
    textWatch_ = ScopedSubscription(driver_->listenable().addListener(VoidCallback([this] { textChanged(); })));
}

TextStyleDriverView::~TextStyleDriverView() = default;

void TextStyleDriverView::buildLists()
{
    // An empty map that outlives the call, so the reference below has something to refer to when
    // there are no fonts.
    static const Fonts none;
    const Fonts& fonts = fonts_ ? fonts_->peek() : none;
    const DrawTextStyle style = driver_->getValue();
    shown_ = style;
    // A preview is shown too: the choice that ends it repeats the value and tells nothing new.
    std::vector<FontSelectVariant> items = familyItems(fonts, weightOf(style), postureOf(style));
    // Looks up the family in use rather than the one named: a text that names a missing family but
    // is drawn in Nimbus Sans has Nimbus Sans marked in the list, while its style keeps the name
    // it had.
    const auto found = fonts.find(familyInUse(fonts, style));
    const auto item = found == fonts.end() ? items.end() : std::find_if(items.begin(), items.end(), [&](const auto& v) {
        return v.family == found->first;
    });
    // Copied out before the items are moved into the list on the next step. A family found in the
    // fonts can still be absent from the items when it has no files; the style's own family and
    // face are shown then.
    const FontSelectVariant value = item != items.end() ? *item : FontSelectVariant::from(style);
    family_->setItems(std::move(items));
    family_->setValue(value);
    style_->setItems(found != fonts.end() ? found->second.styles() : std::vector<FontInfoStyle>{});
    // With no installed family found there are no faces to choose from, so the list is switched
    // off but still shows the face asked for.
    style_->setEnabled(found != fonts.end());
    showFace(fonts, style);
}

QString TextStyleDriverView::familyInUse(const Fonts& fonts, const DrawTextStyle& style)
{
    if (fonts.contains(style.fontFamily()))
        return style.fontFamily();
    // A family that is not installed (the texts' default, Arial, on most systems) is drawn in the one
    // the font matching puts in its place. Qt names a family that more than one foundry offers with
    // the foundry after it ("Nimbus Sans [urw]", where fontconfig lists the URW fonts in their Type 1
    // and OpenType files); the fonts are listed by family alone.
    const QString matched = QFontInfo(TextBlock::fontOf(style)).family();
    // Tried before anything is cut off, so a family whose listed name really ends in brackets is
    // found under its full name.
    if (fonts.contains(matched))
        return matched;
    // Matches a bracketed part at the very end together with the space before it: "Nimbus Sans
    // [urw]" becomes "Nimbus Sans". The result may still be missing from the fonts, so callers
    // must look it up and handle a miss.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    return QString(matched).remove(foundry);
}

// The style list shows the face the text is drawn in: its family's face closest to the weight and
// posture asked for.
void TextStyleDriverView::showFace(const Fonts& fonts, const DrawTextStyle& style)
{
    FontInfoStyle face{weightOf(style), postureOf(style), false};
    if (const auto found = fonts.find(familyInUse(fonts, style)); found != fonts.end()) {
        try {
            face = found->second.findVariant(face.weight, face.style);
        } catch (const std::logic_error&) {
            // A family without files: the face asked for.
        }
    }
    style_->setValue(face);
    // The number boxes report a new text through their line edits; the style list does not, so a
    // longer label such as that of a bold italic face is measured from here.
    arrangeRows();
}

// The family list is made again only when the family changes; the style list when the family,
// weight or posture does.
void TextStyleDriverView::textChanged()
{
    // Compares family, weight and posture alone. A change of just a number leaves shown_ as it
    // was, so its numbers can be out of date and must not be relied on.
    const DrawTextStyle style = driver_->getValue();
    const bool family = style.fontFamily() != shown_.fontFamily();
    const bool face = family || style.fontWeight() != shown_.fontWeight() || style.fontStyle() != shown_.fontStyle();
    if (family) {
        buildLists();
        // buildLists has already set shown_ and shown the face, so nothing is left for the branch
        // below.
        return;
    }
    if (face) {
        // showFace does not touch shown_; without this line the next change would be compared with
        // an old face.
        shown_ = style;
        static const Fonts none;
        showFace(fonts_ ? fonts_->peek() : none, style);
    }
}

void TextStyleDriverView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeRows();
}

int TextStyleDriverView::neededWidthOf(const QWidget* control) const
{
    // Any control that is not a number box is taken for the style list, which holds for the two
    // rows built in the constructor. Another kind of control in rows_ would need its own case
    // here.
    if (const auto* field = dynamic_cast<const DriverFieldBase*>(control))
        return field->neededWidth();
    return style_->widthShowing(style_->textWidth(style_->value().label())) + 1;
}

void TextStyleDriverView::arrangeRows()
{
    // Half of what remains after the gap of 8 that side by side groups have. At a width of 208
    // each gets 100: a control needing 100 stays beside its neighbour, one needing 101 puts the
    // pair one under the other.
    const int share = (width() - 8) / 2;
    // Each row is decided by itself, so a long line height stacks its own pair and leaves size and
    // style side by side.
    for (const Row& row : rows_) {
        const bool stacked = std::any_of(row.controls.begin(), row.controls.end(),
                                         [&](const QWidget* control) { return neededWidthOf(control) > share; });
        // Stacked, the groups lie as close as the rows do.
        row.line->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        // The gap has to be set back to 8 when a pair returns to one line, as the same layout
        // serves both forms.
        row.line->setSpacing(stacked ? 0 : 8);
    }
}

} // namespace vandrel
