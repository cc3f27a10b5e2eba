/*
 * Offers preset canvas sizes in a floating panel, with categories on the left and the presets of
 * the chosen one on the right. sizePresetCategories supplies the data, and presetName,
 * presetDetail and presetSize turn an item into its two lines of text and the size to report. The
 * selected category is an index held in categoryObs_: pressing a category sets it, and the
 * observer's builder makes both columns for the new value. Pressing a preset hands its size to
 * onSelected_ and closes the panel.
 */
#include "presentation/widgets/size_presets_floating_panel.h"

#include "core/views/observer.h"
#include "core/views/simple_divider.h"
#include "presentation/widgets/app_button.h"
#include "presentation/widgets/control_support.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vandrel {

namespace {

SizePresetItem px(const char* name, int width, int height)
{
    return SizePresetResolutionItem{QString::fromUtf8(name), width, height};
}

// The value is width divided by height, as presetSize multiplies it by the height to get the
// width.
SizePresetItem ratio(const char* name, double value)
{
    return SizePresetRatioItem{QString::fromUtf8(name), value};
}

// The box of categories and presets, the column of categories in it and the space around a title.
constexpr int kContentWidth = 300;
// This is the least width; CategoryTitle::columnWidth may ask for more.
constexpr int kColumnWidth = 100;
constexpr int kTitleInset = 8;

QLabel* styledLabel(const QString& text, const TextStyle& style)
{
    auto* label = new QLabel(text);
    applyTextStyle(label, style);
    return label;
}

// Lays the text out in lines of the width, broken between words only; answers the height of the
// lines.
double layOutWrapped(QTextLayout& layout, double width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0.0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the next createLine, because it determines how much text
        // this line takes and so where the next one starts. The line's height is known only after
        // that as well.
        line.setLineWidth(width);
        line.setPosition(QPointF(0.0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

// A category title in the column's width: it wraps between its words where it is too long for one
// line ("Product Hunt", "Соотношение сторон").
class CategoryTitle : public QLabel {
public:
    CategoryTitle(const QString& text, const TextStyle& style, int width) : QLabel(text)
    {
        applyTextStyle(this, style);
        setContentsMargins(kTitleInset, kTitleInset, kTitleInset, kTitleInset);
        QTextLayout layout(text, font());
        const double lines = layOutWrapped(layout, width - 2 * kTitleInset);
        // The height is rounded up so that the last line is not cut off. In a column of 100 the
        // text has 84 to wrap in; two lines with a total height of 30.4 give 31 + 16 = 47.
        setFixedSize(width, 2 * kTitleInset + static_cast<int>(std::ceil(lines)));
    }

    // The width of the column that shows each word of the titles on a line, at least `least`.
    static int columnWidth(const std::vector<SizePresetCategory>& categories, const TextStyle& style, int least)
    {
        // Measures single words, since wrapping does not break inside one and a longer word would
        // run out of the column. A widest word of 97.3 gives 98 + 16 = 114, while one of 60 gives
        // 76 and the least width of 100 applies.
        const QFontMetricsF metrics(style.qfont());
        double widest = 0.0;
        for (const SizePresetCategory& category : categories)
            for (const QString& word : category.title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                widest = std::max(widest, metrics.horizontalAdvance(word));
        return std::max(least, static_cast<int>(std::ceil(widest)) + 2 * kTitleInset);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect inside = contentsRect();
        QTextLayout layout(text(), font());
        // Wraps with the same function and inner width as the constructor did, so the painted
        // lines fit the height fixed there. Changing the margins or the font afterwards would
        // break that match.
        layOutWrapped(layout, inside.width());
        layout.draw(&painter, inside.topLeft());
    }
};

} // namespace

QString presetName(const SizePresetItem& item)
{
    // One generic visitor serves both kinds of item because each has a name member; a kind added
    // without one would not compile.
    return std::visit([](const auto& i) { return i.name; }, item);
}

QString presetDetail(const SizePresetItem& item)
{
    if (const auto* r = std::get_if<SizePresetResolutionItem>(&item))
        return QStringLiteral("%1x%2").arg(r->width).arg(r->height);
    return QString::number(std::get<SizePresetRatioItem>(item).ratio, 'f', 2);
}

// A ratio has no pixel size of its own, so it is reported at a height of 1000: 16:9 becomes about
// 1777.8 by 1000. The receiver cannot tell it from a resolution by the type, as both arrive as a
// QSizeF.
QSizeF presetSize(const SizePresetItem& item)
{
    if (const auto* r = std::get_if<SizePresetResolutionItem>(&item))
        return QSizeF(r->width, r->height);
    return QSizeF(std::get<SizePresetRatioItem>(item).ratio * 1000.0, 1000.0);
}

// The order here is the order of the buttons, and a category's position is the value kept in
// categoryObs_, so inserting one shifts the indices after it. Only the first two titles are passed
// in for translation; the others are names used as they are.
std::vector<SizePresetCategory> sizePresetCategories(const QString& commonTitle, const QString& aspectTitle)
{
    // Pinterest "Story" is landscape and X "Two images" is taller than wide, as the services give them.
    return {
        {commonTitle,
         {px("8K", 7680, 4320), px("4K", 3840, 2160), px("QHD", 2560, 1440), px("Full HD", 1920, 1080),
          px("HD", 1280, 720), px("VGA", 640, 480)}},
        {aspectTitle,
         {ratio("1:1", 1.0), ratio("4:3", 4.0 / 3.0), ratio("16:9", 16.0 / 9.0), ratio("16:10", 1.6),
          ratio("3:2", 1.5), ratio("2:1", 2.0), ratio("3:1", 3.0)}},
        {QStringLiteral("Instagram"),
         {px("Square", 1080, 1080), px("Portrait", 1080, 1350), px("Landscape", 1080, 566),
          px("Stories", 1080, 1920)}},
        {QStringLiteral("LinkedIn"),
         {px("Feed", 1080, 1080), px("Cover (Business)", 2256, 382), px("Cover (Personal)", 1584, 396),
          px("Stories", 1080, 1920)}},
        {QStringLiteral("X"),
         {px("One image", 2400, 1350), px("Two images", 2800, 3200), px("Cover", 2400, 800),
          px("Open Graph", 2400, 1260)}},
        {QStringLiteral("Facebook"),
         {px("One image", 1200, 630), px("Two images", 245, 245), px("Three images", 492, 245),
          px("Event photo", 1920, 1005), px("Open Graph", 1200, 630)}},
        {QStringLiteral("Dribbble"), {px("Shot", 1600, 1200), px("Shot HD", 2800, 2100)}},
        {QStringLiteral("YouTube"), {px("Video Thumbnail", 1280, 720), px("Shorts Thumbnail", 1080, 1920)}},
        {QStringLiteral("Product Hunt"), {px("Gallery", 2540, 1520), px("Thumbnail", 240, 240)}},
        {QStringLiteral("Pinterest"),
         {px("Profile", 280, 280), px("Pin", 1000, 1500), px("Story", 1920, 1080), px("Cover", 800, 450)}},
    };
}

SizePresetsFloatingPanel::SizePresetsFloatingPanel(QWidget* anchor, std::function<void(QSizeF)> onSelected)
    : FloatingPanel(anchor), onSelected_(std::move(onSelected))
{
}

QString SizePresetsFloatingPanel::title()
{
    return textsOf(this).panel.sizePresets.title;
}

QWidget* SizePresetsFloatingPanel::buildContent()
{
    // Filled once and then kept, so building the content again reuses the same list and titles.
    if (categories_.empty()) {
        // The first two titles follow the language in force when the panel starts.
        const SizePresetsTranslation& texts = textsOf(this).panel.sizePresets;
        categories_ = sizePresetCategories(texts.common, texts.aspect);
    }
    // Made under the panel, so that what it builds finds the window's theme and texts.
    auto* content = new QWidget(this);
    content->setFixedSize(kContentWidth, 400);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* observer = new Observer<int>(categoryObs_, [this, content](QWidget* context, const int& category) {
        auto* parts = new QWidget;
        auto* layout = new QHBoxLayout(parts);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        const SizePresetsFloatingPanelTheme& theme = themeOf(context).sizePresetsFloatingPanelTheme;
        // Wider where a title holds a word longer than the column; the presets keep their room.
        const int columnWidth = CategoryTitle::columnWidth(categories_, theme.titleStyle, kColumnWidth);
        // The box grows by exactly what the column gains: a column of 114 makes it 314 wide, which
        // leaves the same 200 for the divider, the spacing and the presets.
        content->setFixedWidth(kContentWidth + columnWidth - kColumnWidth);
        auto* left = new QWidget;
        left->setFixedWidth(columnWidth);
        auto* column = new QVBoxLayout(left);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        for (int i = 0; i < static_cast<int>(categories_.size()); ++i) {
            auto* button = new AppButton(AppButtonType::normal);
            auto* label =
                new CategoryTitle(categories_[static_cast<std::size_t>(i)].title, theme.titleStyle, columnWidth);
            button->setChild(label);
            button->setSelected(i == category);
            // The index is captured by value, as the loop variable is gone by the time of the
            // press. The handler only sets the value; the selected look comes from the rebuild,
            // which compares each index with it.
            button->setOnPressed([this, i] { categoryObs_.setValue(i); });
            column->addWidget(button);
        }
        column->addStretch(1);
        // Taller than 400 where the categories' wrapped titles need it; a fixed size still, so
        // that the panel keeps its place whatever its content lays out anew.
        content->setFixedHeight(std::max(400, left->sizeHint().height()));
        layout->addWidget(left);
        layout->addWidget(new SimpleDivider(qcolor(themeOf(context).layoutTheme.separatorColor), true));
        layout->addWidget(buildItems(context, category), 1);
        return std::unique_ptr<QWidget>(parts);
    });
    row->addWidget(observer);
    // Builds the first category at once, so the width and height set inside the builder are
    // already in force when the content is returned.
    observer->ensureBuilt();
    return content;
}

QWidget* SizePresetsFloatingPanel::buildItems(QWidget* context, int category)
{
    // The theme is looked up through context because the widget made next has no parent yet to
    // find it by.
    const SizePresetsFloatingPanelTheme& theme = themeOf(context).sizePresetsFloatingPanelTheme;
    auto* right = new QWidget;
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // An index outside the list gives an empty column instead of reading past the end.
    if (category < 0 || category >= static_cast<int>(categories_.size()))
        return right;
    for (const SizePresetItem& item : categories_[static_cast<std::size_t>(category)].items) {
        auto* lines = new QWidget;
        auto* text = new QVBoxLayout(lines);
        text->setContentsMargins(8, 8, 8, 8);
        text->setSpacing(0);
        text->addWidget(styledLabel(presetName(item), theme.secondaryStyle));
        text->addWidget(styledLabel(presetDetail(item), theme.smallStyle));
        lines->setMinimumWidth(170);
        auto* button = new AppButton(AppButtonType::normal);
        button->setChild(lines);
        const QSizeF size = presetSize(item);
        // The size is copied into the handler, which therefore does not depend on the item. The
        // callback runs before the panel closes, and the panel closes even when no callback was
        // given.
        button->setOnPressed([this, size] {
            if (onSelected_)
                onSelected_(size);
            close();
        });
        column->addWidget(button);
    }
    column->addStretch(1);
    return right;
}

} // namespace vandrel
