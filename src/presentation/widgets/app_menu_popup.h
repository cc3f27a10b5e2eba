#pragma once

#include "core/views/inherited_value.h"
#include "draw/models/text_style.h"
#include "entities/color.h"
#include "presentation/common/app_theme.h"
#include "presentation/widgets/popup_placement.h"

#include <QMarginsF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractScrollArea;
class QPainter;

namespace vandrel {

class AppScrollbar;

// How a menu looks.
struct AppMenuStyle {
    // 0: as wide as the widest row needs.
    double width = 0.0;
    double rowHeight = 32.0;
    QMarginsF rowPadding{8.0, 6.0, 8.0, 6.0};
    TextStyle textStyle;
    Color background;
    std::optional<Color> hoverColor;
    // The fill of the marked row (the drop-down's current value).
    std::optional<Color> markedColor;
    std::optional<Color> borderColor;
    double borderWidth = 1.0;
    // Corner radii: the top corners and the bottom corners.
    double topRadius = 0.0;
    double bottomRadius = 0.0;
};

// The one menu of the UI kit (context menus, drop-downs, the copy menu): a list of text rows
// painted in the target window, above everything there, kept inside the window; where the window
// is too low for all its rows they scroll (the application's scrollbar, the mouse wheel). The pointer
// hovering a row, leaving the rows, choosing one (click, or Enter on the keyboard row) and closing
// are told to the callbacks. It closes on a choice, on Escape and on a press anywhere outside it
// (that press reaches nothing else); then it tells onClosed (with the chosen row or none) once and
// deletes itself. Placed in the window, above the views that give the theme, it hands the theme of
// the view that opened it to what it holds (its scrollbar).
class AppMenuPopup : public InheritedValue<const AppTheme> {
public:
    struct Callbacks {
        // The row under the pointer, or none when the pointer left the rows.
        std::function<void(std::optional<int> row)> onHover;
        std::function<void(std::optional<int> chosen)> onClosed;
        // Draws a row's content in place of its text, in the row's area inside its padding (the
        // painter set to the menu's font and text colour).
        std::function<void(QPainter& painter, int row, const QRectF& area)> paintRow;
    };

    // Opens below the anchor's control (in the window's coordinates), or above it where there is
    // no room below (placePopup).
    static AppMenuPopup* open(QWidget* context, const PopupAnchor& anchor, std::vector<QString> rows,
                              std::optional<int> marked, const AppMenuStyle& style, Callbacks callbacks);

    ~AppMenuPopup() override;

    const std::vector<QString>& rows() const { return rows_; }
    std::optional<int> hovered() const { return hovered_; }
    // The rectangle of a row, in the menu's coordinates (as scrolled now: it may lie outside the
    // menu).
    QRect rowRect(int row) const;

    // Chooses a row (as a click does), or closes without a choice.
    void choose(int row);
    void dismiss();
    bool isClosed() const { return closed_; }
    // Its owner is going away: nothing is told to it any more.
    void clearCallbacks() { callbacks_ = {}; }

    // The size that shows every row.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class MenuRows;

    AppMenuPopup(QWidget* context, std::vector<QString> rows, std::optional<int> marked, AppMenuStyle style,
                 Callbacks callbacks);
    void setHovered(std::optional<int> row);
    void close(std::optional<int> chosen);
    std::optional<int> rowAt(QPoint position) const;
    // The rows, border and all, in the menu's coordinates (the rows' view paints them).
    void paintRows(QPainter& painter);
    // Scrolls just enough to show the row (the keyboard's row).
    void reveal(int row);
    int scrolled() const;

    std::vector<QString> rows_;
    std::optional<int> marked_;
    AppMenuStyle style_;
    Callbacks callbacks_;
    std::optional<int> hovered_;
    QPointer<QWidget> previousFocus_;
    QAbstractScrollArea* rowsView_ = nullptr;
    AppScrollbar* scrollbar_ = nullptr;
    bool closed_ = false;
};

} // namespace vandrel
