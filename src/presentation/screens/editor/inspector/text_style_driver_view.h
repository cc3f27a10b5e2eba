#pragma once

#include "draw/controller/draw_controller.h"
#include "draw/drawables/kind_drivers.h"
#include "draw/models/text_style.h"
#include "entities/font_info.h"
#include "presentation/widgets/driver_edits.h"

#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QBoxLayout;
class QPainter;

namespace vandrel {

class DropDownFieldBase;
template <class T>
class AppDropDownField;

// A family and one of its styles, as the font list offers them. Equal when the families are equal
// and the styles have the same weight and posture (the default flag does not count).
struct FontSelectVariant {
    QString family;
    FontInfoStyle style;

    // The text style's family with its weight and posture (default flag clear).
    static FontSelectVariant from(const DrawTextStyle& style);
    bool operator==(const FontSelectVariant& other) const
    {
        return family == other.family && style == other.style;
    }
    std::size_t hash() const;
};

// The text's font: the family and style lists over the window's fonts, then its size, line height
// and letter spacing. Each choice of a family or style and each number is one undo step restoring
// the whole style.
class TextStyleDriverView : public QWidget {
public:
    using Fonts = std::map<QString, FontInfo>;

    TextStyleDriverView(std::shared_ptr<TextStyleDriver> driver, DrawController* controller,
                        QWidget* parent = nullptr);
    ~TextStyleDriverView() override;

    AppDropDownField<FontSelectVariant>* familyList() const { return family_; }
    AppDropDownField<FontInfoStyle>* styleList() const { return style_; }
    // The number boxes, in the order size, line height, letter spacing.
    const std::vector<QWidget*>& fields() const { return fields_; }

    // The family list's items for a text of the weight and posture: each family with its style
    // closest to them, in the fonts' order.
    static std::vector<FontSelectVariant> familyItems(const Fonts& fonts, FontWeight weight, FontStyle style);
    // A family list item: its name on one line, clipped to the area; in the menu in the family's
    // own font, on the closed field in the field's font.
    static void paintFamilyItem(QPainter& painter, const QString& family, bool collapsed, const QRectF& area,
                                const TextStyle& style);
    // The family a text of the style is drawn in: its own where the fonts hold it, else the one the
    // system's font matching gives for it, named without its foundry.
    static QString familyInUse(const Fonts& fonts, const DrawTextStyle& style);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLists();
    void textChanged();
    void showFace(const Fonts& fonts, const DrawTextStyle& style);
    // The size and the style, the line height and the letter spacing: each pair side by side, or
    // one under the other where a value would not show whole in half the width.
    void arrangeRows();
    // The width that shows the value of a box or of the style list whole.
    int neededWidthOf(const QWidget* control) const;

    struct Row {
        QBoxLayout* line;
        std::vector<QWidget*> controls;
    };

    std::shared_ptr<TextStyleDriver> driver_;
    // The family and style choices' (each number box has its own).
    DriverEdits edits_;
    Observable<Fonts, NeverEqual<Fonts>>* fonts_ = nullptr;
    AppDropDownField<FontSelectVariant>* family_ = nullptr;
    AppDropDownField<FontInfoStyle>* style_ = nullptr;
    std::vector<QWidget*> fields_;
    std::vector<Row> rows_;
    DrawTextStyle shown_;
    ScopedSubscription fontsWatch_;
    ScopedSubscription textWatch_;
};

} // namespace vandrel
