#pragma once

#include "data/screenshot_repository.h"
#include "presentation/common/theme_records.h"
#include "presentation/common/translation.h"
#include "presentation/components/screenshot_list/screenshot_thumbnails.h"

#include <QAbstractItemDelegate>
#include <QDate>
#include <QPixmap>
#include <QRectF>

#include <memory>
#include <optional>

class QSvgRenderer;

namespace vandrel {

class ScreenshotListComponentGrid;

// A day's header: the date in the short format with its first letter upper-cased, 16 above and 12
// below the text. A date wider than the list runs on over as many lines as it needs.
struct ScreenshotListComponentHeader {
    static constexpr double kAbove = 16.0;
    static constexpr double kBelow = 12.0;

    static QString text(const DatetimeTranslation& texts, const QDate& day);
    // The header's height for the text in a list of that width (less its insets).
    static double height(const TextStyle& style, const QString& text, double width);
    static void paint(QPainter& painter, const QRectF& rect, const QString& text, const TextStyle& style);
};

// What one tile shows.
struct ScreenshotTileLook {
    WidgetStates states;
    ScreenshotThumbnails::Status thumbnail = ScreenshotThumbnails::Status::none;
    const QPixmap* image = nullptr;
    // The spinner's turn, 0 to 1, while the record's preview is being made.
    double spinnerTurn = 0.0;
    // Why no preview can be made (no spinner then: the tile is still), and the words that say so.
    std::optional<PreviewProblem> problem;
    QString problemText;
    QString time;
    double timeOpacity = 0.0;
    QString size;
    double sizeOpacity = 0.0;
};

// One tile: the button shape of the tile theme; inside its padding the preview fitted and centred
// (a spinner while the preview is made, the loading icon while it is read, the failure icon when it
// cannot be; the failure icon in grey with a line saying why when no preview can be made of the
// picture), the creation time chip at the top right and the size chip at the bottom right, 4 px in.
class ScreenshotListComponentGridItem {
public:
    static constexpr double kChipInset = 4.0;
    static constexpr double kIconSide = 24.0;
    static constexpr Color kLoadingColor = Color::fromArgb32(0xFF999999);
    static constexpr Color kFailedColor = Color::fromArgb32(0xFFC42B1C);
    // The mark of a picture that is missing or unreadable: still, and quieter than a failed read.
    static constexpr Color kProblemColor = Color::fromArgb32(0xFF8A8A8A);

    ScreenshotListComponentGridItem();
    ~ScreenshotListComponentGridItem();

    void paint(QPainter& painter, const QRectF& tile, const ScreenshotTileLook& look, const AppButtonIconTheme& button,
               const ScreenshotListComponentTheme& theme) const;
    // The content area of a tile: inside the button's padding.
    static QRectF contentRect(const QRectF& tile, const AppButtonIconTheme& button);

private:
    void paintChip(QPainter& painter, const QRectF& content, const QString& text, double opacity, bool top,
                   const ScreenshotListComponentTheme& theme) const;
    void paintProblem(QPainter& painter, const QRectF& content, const QString& text,
                      const ScreenshotListComponentTheme& theme) const;

    std::unique_ptr<QSvgRenderer> loading_;
    std::unique_ptr<QSvgRenderer> failed_;
};

// Paints the rows of the history grid (headers and tiles) for the grid that owns it.
class ScreenshotListComponentDelegate : public QAbstractItemDelegate {
public:
    explicit ScreenshotListComponentDelegate(ScreenshotListComponentGrid& grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ScreenshotListComponentGrid& grid_;
    ScreenshotListComponentGridItem tile_;
};

} // namespace vandrel
