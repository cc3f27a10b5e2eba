#pragma once

#include "app/app_configuration.h"
#include "core/views/inherited_value.h"
#include "app/services/i_file_dialog_service.h"
#include "domain/app/app_fakes.h"
#include "screen_capture/i_screen_capture_service.h"
#include "screen_capture/screen_capture.h"
#include "support/test_support.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vandrel::test {

// A window service that records the window operations it is asked for.
class RecordingWindowService : public FakeWindowService {
public:
    RecordingWindowService() : FakeWindowService(true) {}
    void minimize() override { calls.push_back("minimize"); }
    void maximize(bool vertically) override { calls.push_back(vertically ? "maximize vertically" : "maximize"); }
    void unmaximize() override { calls.push_back("unmaximize"); }
    void dragStart() override { calls.push_back("drag"); }
    void resizeStart(Edge edge) override { calls.push_back(std::string("resize ") + name(edge)); }
    QCoro::Task<void> hide() override
    {
        calls.push_back("hide");
        co_return;
    }
};

// File dialogs that answer what the test sets (none: cancelled).
class FakeFileDialogs : public IFileDialogService {
public:
    std::optional<QString> answer;
    int asked = 0;
    QCoro::Task<std::optional<QString>> openFile(QString, QStringList) override
    {
        ++asked;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> saveFile(QString, QString, QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> pickDirectory(QString, std::optional<QString>) override
    {
        co_return std::nullopt;
    }
};

// A mouse pointer the test moves by hand; the capture layer reads and moves it as it would the real
// one (in physical pixels). Moves fail while `canMove` is false.
class FakePointer : public FakeCapturePlatform {
public:
    QPoint position{500, 400};
    bool canMove = true;
    int moves = 0;

    MousePosition getMousePosition() override { return {position.x(), position.y()}; }
    bool setMousePosition(std::int64_t x, std::int64_t y) override
    {
        if (!canMove)
            return false;
        ++moves;
        position = QPoint(static_cast<int>(x), static_cast<int>(y));
        return true;
    }
};

// The pointer position as the screenshot actions read it.
class FakePointerService : public IScreenCaptureService {
public:
    explicit FakePointerService(std::shared_ptr<FakePointer> pointer) : pointer_(std::move(pointer)) {}
    PointInt getMousePosition() override { return PointInt(pointer_->position.x(), pointer_->position.y()); }

private:
    std::shared_ptr<FakePointer> pointer_;
};

// A window's configuration for widget tests: repositories over a database in a temporary folder
// and the action groups the controls use (window, tools), over a recording window service.
class TestConfiguration : public IAppConfiguration {
public:
    TestConfiguration()
        : repositories_(repositoriesIn(tempFolder())), window_(std::make_shared<RecordingWindowService>()),
          dialogs_(std::make_shared<FakeFileDialogs>()), paths_(std::make_shared<FakePaths>(appFolder())),
          pointer_(std::make_shared<FakePointer>()), capture_(std::make_shared<ScreenCapture>())
    {
        capture_->setPlatform(pointer_);
        ActionProvider::Dependencies d;
        d.hotKeys = hotKeys_;
        d.windowService = [w = window_] { return std::static_pointer_cast<IWindowService>(w); };
        d.windowRepository = [r = repositories_] { return r->window(); };
        d.toolsRepository = [r = repositories_] { return r->tools(); };
        d.appRepository = [r = repositories_] { return r->app(); };
        d.repositoryProvider = [r = repositories_] { return r; };
        d.fileDialogs = [f = dialogs_] { return std::static_pointer_cast<IFileDialogService>(f); };
        d.pathService = [p = paths_] { return std::static_pointer_cast<IPathService>(p); };
        d.screenCapture = [c = capture_] { return c; };
        d.screenCaptureService = [s = std::make_shared<FakePointerService>(pointer_)] {
            return std::static_pointer_cast<IScreenCaptureService>(s);
        };
        actions_ = std::make_unique<ActionProvider>(std::move(d));
    }

    AppFlavor flavor() const override { return AppFlavor::development; }
    bool isMainWindow() const override { return true; }
    ServiceProvider& serviceProvider() const override { throw std::logic_error("no services in widget tests"); }
    RepositoryProvider& repositoryProvider() const override { return *repositories_; }
    ActionProvider& actionProvider() const override { return *actions_; }

    RecordingWindowService& window() { return *window_; }
    FakeFileDialogs& dialogs() { return *dialogs_; }
    FakePointer& pointer() { return *pointer_; }
    FakeHotKeys& hotKeys() { return *hotKeys_; }

private:
    // A folder whose application-data folder exists, as the start-up makes it.
    static QString appFolder()
    {
        const QString folder = tempFolder();
        QDir(folder).mkpath(QStringLiteral("data"));
        return folder;
    }

    std::shared_ptr<RepositoryProvider> repositories_;
    std::shared_ptr<RecordingWindowService> window_;
    std::shared_ptr<FakeHotKeys> hotKeys_ = std::make_shared<FakeHotKeys>();
    std::shared_ptr<FakeFileDialogs> dialogs_;
    std::shared_ptr<FakePaths> paths_;
    std::shared_ptr<FakePointer> pointer_;
    std::shared_ptr<ScreenCapture> capture_;
    std::unique_ptr<ActionProvider> actions_;
};

// Makes a new area the window's child, with the configuration provided to everything in it, and
// answers the area (controls under test go into it).
template <class Window>
QWidget* provideConfiguration(Window& window, const std::shared_ptr<TestConfiguration>& configuration)
{
    auto provider = std::make_unique<InheritedValue<IAppConfiguration>>(
        std::static_pointer_cast<IAppConfiguration>(configuration), std::make_unique<QWidget>());
    QWidget* area = provider->child();
    window.setChild(std::move(provider));
    return area;
}

} // namespace vandrel::test
