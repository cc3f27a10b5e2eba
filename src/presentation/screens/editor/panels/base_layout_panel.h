#pragma once

#include "entities/color.h"
#include "layout/views/layout_widget.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace vandrel {

class PanelTitleStrip;

// The base of the editor's docked panels: a panel colour behind everything, an optional title strip
// (the panel's drag handle) and the content in the rest.
//
// A titled panel taller than 120 shows its strip on top, 26 high over the full width, with the title
// unless the panel is narrower than 120; a lower one shows the strip 26 wide at the side, on the left,
// or on the right when its item is aligned to the end, without text. The strip also counts in the
// panel's constraints along the axis that can hold it.
class BaseLayoutPanel : public LayoutWidget {
    Q_OBJECT

public:
    static constexpr int kTitleStripSize = 26;
    // The extent a panel needs beyond which its title strip goes on top.
    static constexpr int kTopStripMinimum = 120;

    using TitleFunction = std::function<QString(QWidget* context)>;

    BaseLayoutPanel(std::string id, LayoutConstraints constraints, LayoutOrientation orientation,
                    TitleFunction title = {}, std::optional<Color> panelColor = std::nullopt,
                    QWidget* parent = nullptr);
    ~BaseLayoutPanel() override;

    LayoutConstraints getConstraints(Axis axis) const override;

    // The title text, or none for a panel without a title.
    std::optional<QString> getTitle() const;
    // Places the content (the panel takes it) in the area beside the title strip.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    // Where the strip and the content lie now; the strip is empty without a title.
    QRect titleStripRect() const;
    QRect contentRect() const;
    // Whether the strip shows the title text.
    bool showsTitleText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();

    TitleFunction title_;
    std::optional<Color> panelColor_;
    PanelTitleStrip* strip_ = nullptr;
    QPointer<QWidget> content_;
};

} // namespace vandrel
