#pragma once

#include "core/modules/sviper_roles.h"
#include "data/screenshot_repository.h"
#include "entities/screenshot_item.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <vector>

namespace vandrel {

// What the history list needs of the library.
class IScreenshotListComponentInteractor : public SviperInteractor {
public:
    // The library's records, owned by the screenshot repository.
    virtual ScreenshotItemObservableList& screenshotList() = 0;
    // The folder new screenshots are saved into.
    virtual QString documentsDirectory() = 0;
    // Removes the records from the library, and their image and preview files when asked; started,
    // not awaited.
    virtual void deleteScreenshots(std::vector<ScreenshotItemPtr> items, bool deleteFiles) = 0;
    // Copies the records' files into new records.
    virtual QCoro::Task<void> duplicateScreenshots(std::vector<ScreenshotItemPtr> items) = 0;
    // Asks for previews of the records; started, not awaited.
    virtual void makePreviewScreenshots(std::vector<ScreenshotItemPtr> items) = 0;
    // The records whose preview could not be made, and why; none where nothing tells.
    virtual PreviewProblems* previewProblems() { return nullptr; }
};

class IAppConfiguration;

// The list's access to the window's screenshot repository and actions.
class ScreenshotListComponentInteractor : public IScreenshotListComponentInteractor {
public:
    explicit ScreenshotListComponentInteractor(IAppConfiguration& configuration) : configuration_(configuration) {}

    ScreenshotItemObservableList& screenshotList() override;
    QString documentsDirectory() override;
    void deleteScreenshots(std::vector<ScreenshotItemPtr> items, bool deleteFiles) override;
    QCoro::Task<void> duplicateScreenshots(std::vector<ScreenshotItemPtr> items) override;
    void makePreviewScreenshots(std::vector<ScreenshotItemPtr> items) override;
    PreviewProblems* previewProblems() override;

private:
    IAppConfiguration& configuration_;
};

} // namespace vandrel
