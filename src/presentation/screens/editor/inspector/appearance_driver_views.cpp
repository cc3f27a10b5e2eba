/*
 * Builds the inspector groups that edit a node's look: its brushes, stroke, line ends and text
 * alignment. The brush groups only put a painter field under a title, and that field does the
 * work. The others wire a driver to their own controls both ways: a choice is written to the
 * driver or its painter, and a listener brings later changes back into the controls. Those
 * listeners are held as subscription members, which end before the base widget deletes the
 * controls that their callbacks point to. The alignment bars and the line-end list hold their
 * driver weakly, so a callback that outlives it does nothing.
 */
#include "presentation/screens/editor/inspector/appearance_driver_views.h"

#include "draw/common/paint.h"
#include "draw/common/draw_canvas.h"
#include "presentation/common/translation.h"
#include "presentation/screens/editor/inspector/driver_numbers.h"
#include "presentation/screens/editor/inspector/number_driver_views.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_drop_down_field.h"
#include "presentation/widgets/edit_drop_down_field.h"
#include "presentation/widgets/app_vector.h"
#include "presentation/widgets/control_support.h"
#include "presentation/widgets/painter_driver_field.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace dn = driver_numbers;

namespace {

// The switch has no default, so a compiler can warn when a new position gets no name here. The
// return after it covers a value outside the enumerators and reads as the centre.
QString strokePositionName(QWidget* context, StrokePosition position)
{
    const auto& t = textsOf(context).editor.inspector.strokePosition;
    switch (position) {
    case StrokePosition::inside:
        return t.inside;
    case StrokePosition::center:
        return t.center;
    case StrokePosition::outside:
        return t.outside;
    }
    return t.center;
}

// Besides naming the items that are painted, this supplies the texts neededWidth() measures, so
// both use the same words. The type called normal is shown under the arrow text, and a value
// outside the enumerators reads as none.
QString lineEndName(QWidget* context, LineEndType type)
{
    const auto& t = textsOf(context).editor.inspector.lineEndType;
    switch (type) {
    case LineEndType::none:
        return t.none;
    case LineEndType::edge:
        return t.edge;
    case LineEndType::normal:
        return t.arrow;
    case LineEndType::triangle:
        return t.triangle;
    case LineEndType::diamond:
        return t.diamond;
    case LineEndType::circle:
        return t.circle;
    case LineEndType::square:
        return t.square;
    }
    return t.none;
}

// The colour line-end previews are drawn in: the field theme's text colour, black when it gives
// none.
QColor lineEndColor(QWidget* context)
{
    const std::optional<TextStyle> style = themeOf(context).fieldTheme.textStyle.resolve({});
    return style ? qcolor(style->color) : QColor(Qt::black);
}

} // namespace

// --- brushes ---

FillPainterDriverView::FillPainterDriverView(std::shared_ptr<FillPainterDriver> driver, DrawController* controller,
                                             QWidget* parent)
    : FillPainterDriverView(textsOf(parent).editor.inspector.fill, std::move(driver), controller, parent)
{
}

// The public constructor and the background variant both end here and differ only in the title.
// They look the title up through the parent, because this widget does not exist yet while its base
// is being initialised.
FillPainterDriverView::FillPainterDriverView(const QString& title, std::shared_ptr<FillPainterDriver> driver,
                                             DrawController* controller, QWidget* parent)
    : DriverGroup(title, new PainterDriverField(driver, controller), parent)
{
}

BackgroundFillPainterDriverView::BackgroundFillPainterDriverView(std::shared_ptr<BackgroundFillPainterDriver> driver,
                                                                 DrawController* controller, QWidget* parent)
    : FillPainterDriverView(textsOf(parent).editor.inspector.backgroundFill, std::move(driver), controller, parent)
{
}

TextColorDriverView::TextColorDriverView(std::shared_ptr<TextColorDriver> driver, DrawController* controller,
                                         QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.textColor, new PainterDriverField(driver, controller), parent)
{
}

// The driver is moved into driver_, so the body must use the member: the parameter is empty by
// then. The base gets a bare widget as its child, and the column with the brush field and the row
// is laid out inside it.
StrokePaintDriverView::StrokePaintDriverView(std::shared_ptr<StrokePainterDriver> driver,
                                             DrawController* controller, QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.stroke, new QWidget, parent), driver_(std::move(driver)),
      controller_(controller), edits_(controller)
{
    auto* column = new QVBoxLayout(child());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new PainterDriverField(driver_, controller_));
    // The first row is built by hand, since the listener below only reports later changes.
    rebuildRow();
    painterWatch_ = ScopedSubscription(driver_->listenable().addListener(VoidCallback([this] { rebuildRow(); })));
}

// Runs at construction, when the driver reports a change and when the current painter's brush
// changes. It throws the old row away and builds a new one from the painter's state, so nothing in
// the row has to be updated piece by piece, apart from the position list, which has its own
// listener.
void StrokePaintDriverView::rebuildRow()
{
    std::shared_ptr<StrokePainter> painter = driver_->getValue();
    // The brush listener belongs to one painter, so it is replaced only when the driver returns
    // another one. A new brush on the same painter leaves the subscription as it is, and a null
    // painter ends it.
    if (painter != painter_) {
        painter_ = painter;
        brushWatch_ = painter_ ? ScopedSubscription(painter_->brushObs().addListener(
                                     VoidCallback([this] { rebuildRow(); })))
                               : ScopedSubscription();
    }
    // This has to go before the row is deleted: its callback holds a plain pointer to the position
    // list, which is a child of that row.
    positionWatch_ = ScopedSubscription();
    // Deleting the row also deletes the fields in it and takes it out of the column's layout. The
    // pointers are cleared at once, so that widthField() and positionField() return null if the
    // method leaves early below.
    delete row_;
    row_ = nullptr;
    width_ = nullptr;
    position_ = nullptr;
    if (!painter_ || !painter_->brush() || painter_->brush()->painterType() == BrushType::none)
        return;

    row_ = new QWidget(child());
    auto* layout = new QHBoxLayout(row_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // The width as a number of its own, edited on the painter (its undo step keeps the painter).
    auto widthDriver = std::make_shared<Driver<double>>(
        painter_, [](StrokePainter& p) { return p.storedStrokeWidth(); }, *painter_,
        [](StrokePainter& p, double w) { p.setStrokeWidth(w); });
    // The box shows two decimals, and its limit raises a negative proposal to zero: -2.5 becomes
    // 0, while 3.25 stays.
    width_ = numberField<double, double>(
        widthDriver, dn::twoDecimals, AppVectorAsset::strokeWidth,
        decimalOptions<double>(controller_, [](const double&, const double& p) { return std::max(0.0, p); }));
    // Equal stretch splits the row in half when the position list is there; otherwise the width
    // box fills it.
    layout->addWidget(width_, 1);

    if (driver_->offersStrokePosition()) {
        // The callbacks hold the painter weakly, so the row's controls do not keep a replaced
        // painter alive; painter_ is the owning reference here.
        const std::weak_ptr<StrokePainter> weak = painter_;
        auto* list = new AppDropDownField<StrokePosition>(
            {StrokePosition::inside, StrokePosition::center, StrokePosition::outside}, painter_->strokePosition(),
            [this, weak](const StrokePosition& p) {
                if (auto painter = weak.lock())
                    edits_.writeUnrecorded([&] { painter->setStrokePosition(p); });
            },
            [this](const StrokePosition& p, bool) { return strokePositionName(this, p); });
        list->setLivePreviewEnabled(true);
        position_ = list;
        // Changes of position do not rebuild the row, so the list is told of them directly. The
        // plain list pointer stays valid because this subscription is dropped before the row is
        // deleted.
        positionWatch_ = ScopedSubscription(painter_->strokePositionObs().addListener(VoidCallback([weak, list] {
            if (auto painter = weak.lock())
                list->setValue(painter->strokePosition());
        })));
        layout->addWidget(list, 1);
    }
    // The cast holds because the constructor gave the child a QVBoxLayout. With the old row gone,
    // the new one lands right under the brush field.
    static_cast<QVBoxLayout*>(child()->layout())->addWidget(row_);
}

// --- line ends ---

void LineEndPainter::paint(QPainter& painter, QSizeF size) const
{
    // In a 24 x 24 box the mark is centred on (12, 12) with size 12, and the stem runs from (0,
    // 12) to (12, 12). In an oblong box the smaller side sets the mark's size, so it does not
    // outgrow the box.
    const double w = size.width();
    const double h = size.height();
    const double s = std::min(w, h);
    Paint paint;
    paint.style = PainterStyleType::stroke;
    paint.strokeWidth = 1.0;
    paint.setColor(color_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    {
        // The block ends the canvas's life before the painter is used directly again for the stem.
        DrawCanvas canvas(painter);
        drawLineEnd(canvas, type_, paint, QPointF(w / 2.0, h / 2.0), s * 0.5);
    }
    painter.setPen(QPen(color_, 1.0));
    painter.drawLine(QPointF(0, h / 2.0), QPointF(w / 2.0, h / 2.0));
    painter.restore();
}

void LineEndDriverView::paintItem(QPainter& painter, LineEndType type, bool mirrored, const QString& label,
                                  const QRectF& area, const TextStyle& style, QColor color)
{
    // The preview is centred on the area's height: in a row 32 high it starts 4 pixels below the
    // top.
    const QRectF preview(area.left(), area.center().y() - kPreviewSize / 2.0, kPreviewSize, kPreviewSize);
    painter.save();
    painter.translate(preview.topLeft());
    // The move must come before the flip. Together they send x to 24 - x, so the stem that ran
    // from 0 to 12 now runs from 24 to 12 and the preview stays inside its own box.
    if (mirrored) {
        painter.translate(kPreviewSize, 0);
        painter.scale(-1, 1);
    }
    LineEndPainter(type, color).paint(painter, preview.size());
    painter.restore();

    // The label starts 24 + 8 = 32 pixels from the area's left, so an area 100 wide leaves 68 for
    // it. The width stops at zero when the area is narrower than that.
    const QRectF text(preview.right() + 8, area.top(), std::max(0.0, area.right() - preview.right() - 8),
                      area.height());
    painter.save();
    // The font is set before the label is shortened, because the painter's font metrics follow its
    // current font.
    painter.setFont(style.qfont());
    painter.setPen(qcolor(style.color));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(label, Qt::ElideRight, static_cast<int>(text.width())));
    painter.restore();
}

// The order here is the order of the list's items. The vector is built once and shared by the
// views, and a type left out of it could be neither chosen nor counted in neededWidth().
const std::vector<LineEndType>& LineEndDriverView::types()
{
    static const std::vector<LineEndType> all = {LineEndType::none,    LineEndType::edge,   LineEndType::normal,
                                                 LineEndType::triangle, LineEndType::diamond, LineEndType::circle,
                                                 LineEndType::square};
    return all;
}

LineEndDriverView::LineEndDriverView(std::shared_ptr<LineEndTypeDriver> driver, DrawController* controller,
                                     QWidget* parent)
    : DriverGroup(dynamic_cast<StartLineEndTypeDriver*>(driver.get()) ? textsOf(parent).editor.inspector.arrowStart
                                                                      : textsOf(parent).editor.inspector.arrowEnd,
                  new QWidget, parent),
      edits_(controller)
{
    // A driver that is not the start kind is treated as the end: it gets the end's title and an
    // unmirrored preview. The check is made again here because the title was needed before the
    // body could run.
    const bool start = dynamic_cast<StartLineEndTypeDriver*>(driver.get()) != nullptr;
    const std::weak_ptr<LineEndTypeDriver> weak = driver;
    auto* list = new EditDropDownField<LineEndType>(
        edits_, types(), driver->getValue(),
        [this, weak](const LineEndType& type) {
            if (auto d = weak.lock())
                edits_.set(std::static_pointer_cast<Driver<LineEndType>>(d), type);
        },
        [this](const LineEndType& type, bool) { return lineEndName(this, type); });
    // Face and menu rows alike: the preview (mirrored for the start, so both marks point away from
    // the line), then the name.
    list->setItemPainter([this, start](QPainter& painter, const LineEndType& type, bool, const QRectF& area,
                                       const TextStyle& style) {
        paintItem(painter, type, start, lineEndName(this, type), area, style, lineEndColor(this));
    });
    list->setLivePreviewEnabled(true);
    list_ = list;
    auto* layout = new QHBoxLayout(child());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    // Keeps the list's face right when the value changes by some way other than this list.
    watch_ = ScopedSubscription(driver->listenable().addListener(VoidCallback([weak, list] {
        if (auto d = weak.lock())
            list->setValue(d->getValue());
    })));
}

// Measures every name in the current language and asks the list how wide it must be around the
// widest item. A longest name of 50 pixels asks for room for 24 + 8 + 50 = 82. The gap of 8 must
// match the one in paintItem(), or the longest name would be cut or leave spare room. The
// const_cast is there only because the text lookup takes a non-const widget.
int LineEndDriverView::neededWidth() const
{
    double name = 0.0;
    for (LineEndType type : types())
        name = std::max(name, list_->textWidth(lineEndName(const_cast<LineEndDriverView*>(this), type)));
    return list_->widthShowing(kPreviewSize + 8 + name);
}

// --- alignment bars ---

AlignmentBar::AlignmentBar(std::vector<Choice> choices, QWidget* parent) : QWidget(parent), choices_(std::move(choices))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A theme height of zero or less counts as not given, and the bar falls back to 32.
    const double height = themeOf(parent).fieldTheme.height > 0 ? themeOf(parent).fieldTheme.height : 32.0;
    AppButtonTheme rounded;
    rounded.radius = kRadius;
    // Each button takes its share of the bar with its icon centred: no side padding that would keep
    // the bar wider than its share of the row.
    rounded.padding = QMarginsF(0, 6, 0, 6);
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        const Choice& choice = choices_[i];
        auto* button = new AppButton(AppButtonType::outline, this);
        button->setChild(new AppVector(choice.icon));
        button->setButtonHeight(height);
        button->setFixedHeight(int(height));
        button->setTheme(rounded);
        const bool first = i == 0;
        const bool last = i + 1 == choices_.size();
        // With four choices the first button gets {true, false, true, false} and the last {false,
        // true, false, true}. A bar with a single choice is both first and last, so all its
        // corners are rounded.
        button->setRoundedCorners({first, last, first, last});
        button->setOnPressed(choice.press);
        layout->addWidget(button, 1);
        // Buttons are added in the order of the choices; refresh() relies on both lists sharing
        // one index.
        buttons_.push_back(button);
    }
    refresh();
}

// Asks each choice again whether it is selected, so the bar stores no selection of its own. The
// owner must call this whenever the value behind the choices changes.
void AlignmentBar::refresh()
{
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setSelected(choices_[i].selected());
}

TextAlignDriverView::TextAlignDriverView(std::shared_ptr<TextAlignDriver> driver, DrawController* controller,
                                         QWidget* parent)
    : DriverGroup(textsOf(parent).editor.inspector.textAlign, new QWidget, parent), edits_(controller)
{
    const std::weak_ptr<TextAlignDriver> weak = driver;
    // The alignments are copied into a vector because an initializer_list does not own its
    // elements, and the predicate is called long after they are gone. A driver that no longer
    // exists counts as not selected.
    const auto is = [weak](std::initializer_list<TextAlign> any) {
        return [weak, list = std::vector<TextAlign>(any)] {
            auto d = weak.lock();
            return d && std::find(list.begin(), list.end(), d->getValue()) != list.end();
        };
    };
    const auto write = [this, weak](TextAlign a) {
        return [this, weak, a] {
            if (auto d = weak.lock())
                edits_.set(std::static_pointer_cast<Driver<TextAlign>>(d), a);
        };
    };
    // Start and left light the same button, as do end and right, but a press writes start or end.
    // The outer parent is passed so the bar can read its theme while being built; adding it to the
    // layout below moves it into the group's child.
    bar_ = new AlignmentBar({{AppVectorAsset::textAlignLeft, is({TextAlign::start, TextAlign::left}), write(TextAlign::start)},
                             {AppVectorAsset::textAlignCenter, is({TextAlign::center}), write(TextAlign::center)},
                             {AppVectorAsset::textAlignRight, is({TextAlign::end, TextAlign::right}), write(TextAlign::end)},
                             {AppVectorAsset::textAlignJustify, is({TextAlign::justify}), write(TextAlign::justify)}},
                            parent);
    auto* layout = new QHBoxLayout(child());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar_);
    watch_ = ScopedSubscription(driver->listenable().addListener(VoidCallback([this] { bar_->refresh(); })));
}

TextAlignmentDriverView::TextAlignmentDriverView(std::shared_ptr<TextAlignVerticalDriver> driver,
                                                 DrawController* controller, QWidget* parent)
    : DriverGroup(QString(), new QWidget, parent), edits_(controller)
{
    const std::weak_ptr<TextAlignVerticalDriver> weak = driver;
    // Makes one button's pair of callbacks for a fixed alignment. Selection is an exact
    // comparison, so a value equal to none of the three below leaves the whole bar unselected.
    const auto choice = [this, weak](AppVectorAsset icon, TextAlignVertical a) {
        return AlignmentBar::Choice{icon,
                                    [weak, a] {
                                        auto d = weak.lock();
                                        return d && d->getValue() == a;
                                    },
                                    [this, weak, a] {
                                        if (auto d = weak.lock())
                                            edits_.set(std::static_pointer_cast<Driver<TextAlignVertical>>(d), a);
                                    }};
    };
    bar_ = new AlignmentBar({choice(AppVectorAsset::textVAlignTop, TextAlignVertical::top()),
                             choice(AppVectorAsset::textVAlignCenter, TextAlignVertical::center()),
                             choice(AppVectorAsset::textVAlignBottom, TextAlignVertical::bottom())},
                            parent);
    auto* layout = new QHBoxLayout(child());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar_);
    // A press only writes to the driver; the highlight moves when the driver reports the change.
    watch_ = ScopedSubscription(driver->listenable().addListener(VoidCallback([this] { bar_->refresh(); })));
}

} // namespace vandrel
