#pragma once

#include "presentation/common/app_assets.h"
#include "presentation/common/theme_records.h"
#include "presentation/widgets/app_menu_popup.h"
#include "presentation/widgets/base_field.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QSvgRenderer;

namespace vandrel {

// The untyped part of AppDropDownField: the collapsed field (leading icon, the value's text, the
// arrow) or a button of the user's, and the menu below it.
class DropDownFieldBase : public BaseField {
public:
    static constexpr double kDefaultRowHeight = 32.0;

    explicit DropDownFieldBase(QWidget* parent = nullptr);
    ~DropDownFieldBase() override;

    // Per-field overrides of the application's drop-down theme.
    void setDropDownTheme(std::optional<AppDropDownTheme> theme);
    AppDropDownTheme dropDownTheme() const;
    void setMenuWidth(double width) { menuWidth_ = width; }
    // Where the menu opens relative to the field's bottom-left corner (bottom-right when it opens
    // to the left).
    void setMenuOffset(QPointF offset) { menuOffset_ = offset; }
    void setOpensLeft(bool left) { opensLeft_ = left; }
    void setLeadingIcon(std::optional<AppVectorAsset> icon);
    // A view of the user's that replaces the collapsed field; it opens the menu through the
    // callback it is given.
    void setButtonBuilder(const std::function<QWidget*(std::function<void()> open)>& builder);

    // Where the collapsed field shows its value: between the leading icon (if any) and the arrow.
    QRectF valueArea() const;
    // How wide a text is in the field's own font.
    double textWidth(const QString& text) const;
    // The field's width that shows a value `content` wide (its text and what is drawn beside it)
    // whole, in whole pixels.
    int widthShowing(double content) const;

    // Opens the menu (only while enabled); the open menu, if any.
    void openMenu();
    AppMenuPopup* menu() const { return menu_; }

protected:
    virtual std::vector<QString> rowTexts() const = 0;
    virtual std::optional<int> currentRow() const = 0;
    virtual QString collapsedText() const = 0;
    // Whether the items are drawn by the user's painter rather than as their text, and that
    // drawing: the row's item (or the value, for the collapsed field) in the area given.
    virtual bool paintsItems() const { return false; }
    virtual void paintItem(QPainter& /*painter*/, int /*row*/, bool /*collapsed*/, const QRectF& /*area*/,
                           const TextStyle& /*style*/) const
    {
    }
    // The pointer entered or left a row of the open menu.
    virtual void rowEntered(int row) = 0;
    virtual void rowLeft(int row) = 0;
    // The menu closed, with the chosen row or none.
    virtual void menuClosed(std::optional<int> chosen) = 0;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::optional<AppDropDownTheme> own_;
    double menuWidth_ = 0.0;
    QPointF menuOffset_;
    bool opensLeft_ = false;
    std::optional<AppVectorAsset> icon_;
    std::unique_ptr<QSvgRenderer> iconRenderer_;
    std::unique_ptr<QSvgRenderer> arrowRenderer_;
    QPointer<QWidget> button_;
    QPointer<AppMenuPopup> menu_;
    std::optional<int> hoveredRow_;
};

// A drop-down of values of type T:
//
//     auto* format = new AppDropDownField<ColorFormatType>(
//         kColorFormatTypes, current, [](ColorFormatType t) { setFormat(t); },
//         [](ColorFormatType t, bool collapsed) { return collapsed ? shortLabel(t) : longLabel(t); });
//
// The collapsed field shows the text of the value (nothing when the value is not among the items);
// the menu lists every item, the row of the value marked. An item painter, when given, draws the
// items (face and rows) instead of their texts. Choosing a row calls onChanged with its
// value. With live preview on, the pointer entering a row applies its value at once (onChanged) and
// leaving it, or closing the menu without a choice, puts back the value from before.
template <class T>
class AppDropDownField : public DropDownFieldBase {
public:
    using TextOf = std::function<QString(const T& value, bool collapsed)>;
    // Draws an item in the area (the collapsed field's face or a menu row) in place of its text.
    using ItemPainter = std::function<void(QPainter& painter, const T& value, bool collapsed, const QRectF& area,
                                           const TextStyle& style)>;

    AppDropDownField(std::vector<T> items, T value, std::function<void(const T&)> onChanged, TextOf text,
                     QWidget* parent = nullptr)
        : DropDownFieldBase(parent), items_(std::move(items)), value_(value), curValue_(value),
          onChanged_(std::move(onChanged)), text_(std::move(text))
    {
    }

    // New inputs (the owner's value changed): the value applied last becomes this value. Owners
    // pass every change of the value they show, a preview's as well: a choice that repeats the
    // preview changes nothing, so no later change would bring the field up to date.
    void setValue(const T& value)
    {
        value_ = value;
        curValue_ = value;
        update();
    }
    // New items; while the menu is open they wait for it to close, since its rows stand for the
    // items it was opened with.
    void setItems(std::vector<T> items)
    {
        if (menu()) {
            pendingItems_ = std::move(items);
            return;
        }
        items_ = std::move(items);
        pendingItems_.reset();
        update();
    }
    const T& value() const { return value_; }
    const std::vector<T>& items() const { return items_; }
    void setItemPainter(ItemPainter painter)
    {
        painter_ = std::move(painter);
        update();
    }
    void setLivePreviewEnabled(bool on) { livePreview_ = on; }
    bool livePreviewEnabled() const { return livePreview_; }
    bool isPreviewing() const { return previewing_; }

    // The pointer on a row: apply its value for a look (a first preview remembers the value from
    // before); the value applied last changes nothing.
    void setLivePreview(const T& value)
    {
        if (value == curValue_)
            return;
        if (!previewing_) {
            previewing_ = true;
            saved_ = curValue_;
        }
        changed(value);
        curValue_ = value;
    }
    // Puts back the value from before the preview.
    void revertLivePreview()
    {
        if (!previewing_)
            return;
        previewing_ = false;
        if (saved_ && !(*saved_ == curValue_)) {
            T back = *saved_;
            changed(back);
            curValue_ = back;
        }
    }
    // The preview becomes the choice.
    void livePreviewAccept()
    {
        previewing_ = false;
        saved_.reset();
    }

protected:
    std::vector<QString> rowTexts() const override
    {
        std::vector<QString> rows;
        rows.reserve(items_.size());
        for (const T& item : items_)
            rows.push_back(text_(item, false));
        return rows;
    }
    std::optional<int> currentRow() const override
    {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == value_)
                return static_cast<int>(i);
        return std::nullopt;
    }
    QString collapsedText() const override { return currentRow() ? text_(value_, true) : QString(); }
    bool paintsItems() const override { return static_cast<bool>(painter_); }
    void paintItem(QPainter& painter, int row, bool collapsed, const QRectF& area,
                   const TextStyle& style) const override
    {
        if (painter_ && row >= 0 && row < static_cast<int>(items_.size()))
            painter_(painter, items_[static_cast<std::size_t>(row)], collapsed, area, style);
    }
    void rowEntered(int row) override
    {
        if (livePreview_)
            setLivePreview(items_[static_cast<std::size_t>(row)]);
    }
    void rowLeft(int) override
    {
        if (livePreview_)
            revertLivePreview();
    }
    void menuClosed(std::optional<int> chosen) override
    {
        std::optional<T> value;
        if (chosen)
            value = items_[static_cast<std::size_t>(*chosen)];
        // Before the choice is applied: items it brings about come after those that waited.
        if (pendingItems_) {
            items_ = std::move(*pendingItems_);
            pendingItems_.reset();
            update();
        }
        if (value) {
            livePreviewAccept();
            changed(*value);
            curValue_ = *value;
        }
        if (livePreview_)
            revertLivePreview();
    }

private:
    void changed(const T& value)
    {
        if (onChanged_)
            onChanged_(value);
    }

    std::vector<T> items_;
    T value_;
    T curValue_;
    std::function<void(const T&)> onChanged_;
    TextOf text_;
    ItemPainter painter_;
    bool livePreview_ = false;
    bool previewing_ = false;
    std::optional<T> saved_;
    std::optional<std::vector<T>> pendingItems_;
};

} // namespace vandrel
