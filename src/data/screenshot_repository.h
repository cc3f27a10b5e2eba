#pragma once

#include "core/observable.h"
#include "data/screenshot_dao.h"
#include "entities/screenshot_item.h"

#include <QHash>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace vandrel {

// Why no preview could be made of a record's picture: the file is gone, or it is there but does not
// decode.
enum class PreviewProblem { missing, unreadable };

// The records, by file path, whose preview could not be made although they stay in the library (a
// drawing is kept on them, or their file is still there): their tiles say so instead of waiting for
// a preview. Kept for this run only; the next start tries again. Listeners hear every change.
class PreviewProblems : public ObservableModel<PreviewProblems> {
public:
    std::optional<PreviewProblem> of(const QString& path) const;
    // None: a preview was made after all.
    void set(const QString& path, std::optional<PreviewProblem> problem);
    std::size_t size() const { return static_cast<std::size_t>(byPath_.size()); }

private:
    QHash<QString, PreviewProblem> byPath_;
};

// The screenshot library of one window, kept in step with the screenshot table: every change goes
// to the list first and then to the database. Only these operations change the list, so they keep
// an index of its items by file path beside it: finding or updating a record costs the same in a
// library of a hundred thousand as in one of ten.
class ScreenshotRepository {
public:
    explicit ScreenshotRepository(std::shared_ptr<ScreenshotDAO> dao) : dao_(std::move(dao)) {}

    ScreenshotItemObservableList screenshotList;
    // The folder new screenshot files go to, set once per start.
    Observable<QString> directoryObs{QString(".")};
    // The last item of the most recent addition; none before any.
    Observable<ScreenshotItemPtr> lastScreenshotObs;
    PreviewProblems previewProblems;

    // Replaces the list with every row, by ascending id.
    QCoro::Task<void> load();
    // Inserts the rows in one batch, reads them back by the ids they got, appends them in one
    // change and, when `newest`, makes the last one `lastScreenshotObs` (the editor opens it). A
    // failed batch changes nothing.
    QCoro::Task<std::vector<ScreenshotItemPtr>> addScreenshots(std::vector<ScreenshotTableCompanion> rows,
                                                               bool newest = true);
    // Every list item of the row's file path takes its values; then the row is written by id. Answers
    // whether the database had that row.
    ThreadReply<bool> updateScreenshot(ScreenshotTableItem row);
    // A preview cleared (none) or made: every listed item of the item's file path takes it, and the
    // picture's size when given; then the row with the item's id does. Nothing else of the record
    // (its drawing, which may be large) is copied or written. Answers whether the database had that
    // row.
    ThreadReply<bool> updatePreview(const ScreenshotItem& item, std::optional<QString> thumbnail,
                                    std::optional<PictureSize> size = std::nullopt);
    // Removes the items from the list in one change, then their rows by id in one transaction.
    ThreadReply<void> deleteScreenshots(std::vector<ScreenshotItemPtr> items);
    // Every UUID the stored drawings hold (the names of the files they refer to among them).
    ThreadReply<QSet<QString>> getDrawingUuids() { return dao_->getDrawingUuids(); }
    // The first item of exactly this path.
    ScreenshotItemPtr getScreenshotByPath(const QString& path) const;

    static ScreenshotItemPtr toScreenshotItem(const ScreenshotTableItem& row);
    static ScreenshotTableItem toScreenshotTableItem(const ScreenshotItem& item);

private:
    void index(const std::vector<ScreenshotItemPtr>& items);
    // Whether the item was listed.
    bool unindex(const ScreenshotItemPtr& item);

    std::shared_ptr<ScreenshotDAO> dao_;
    // Per file path, its listed items in list order.
    QHash<QString, std::vector<ScreenshotItemPtr>> byPath_;
};

} // namespace vandrel
