#pragma once

#include "platform/channel_hub.h"
#include "platform/frame_scheduler.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vandrel {

class Engine;
class EngineRuntime;

// What an engine is started from.
struct EngineProject {
    QString assetFolder;
    // Absolute path of the application library.
    QString libraryPath;
    // The entry's symbol; empty means the library's default entry.
    std::string entryPoint;
    // UTF-8 arguments handed to the application; the first is the window id.
    std::vector<std::string> arguments;
};

// The application's C entry. It builds the application for the engine (handing the engine its root
// object through setApplication) and answers 0, or any other value when the engine cannot start.
using EngineEntryFunction = int (*)(Engine* engine);
inline constexpr const char* kDefaultEngineEntry = "vandrel_engine_entry";

// A resolved entry (a function of the library, or a stand-in in tests).
using EngineEntry = std::function<int(Engine&)>;

// The application's root object in one engine; destroyed with the engine, before its view.
class EngineApplication {
public:
    virtual ~EngineApplication() = default;
};

// The application's end of the channels of one engine.
class EngineMessenger {
public:
    EngineMessenger(ChannelHub& hub, int engineId) : hub_(hub), engineId_(engineId) {}

    // Calls the native side of the channel.
    void send(const std::string& channel, std::string method, ChannelValue arguments, ReplyCallback reply)
    {
        hub_.invoke(ChannelSide::platform, engineId_, channel, std::move(method), std::move(arguments),
                    std::move(reply), engineId_);
    }
    // Answers the native side's calls on the channel (an empty handler removes it).
    void setMethodCallHandler(const std::string& channel, MethodHandler handler)
    {
        hub_.setHandler(ChannelSide::engine, engineId_, channel, std::move(handler));
    }
    int engineId() const { return engineId_; }
    // Expires with the engine: application objects that may outlive it check this first.
    std::weak_ptr<const void> lifeToken() const { return token_; }

private:
    ChannelHub& hub_;
    int engineId_;
    std::shared_ptr<const char> token_ = std::make_shared<const char>(0);
};

// A native plug-in registered with one engine; lives as long as the engine.
class Plugin {
public:
    virtual ~Plugin() = default;
};

// Sees each event of the engine's top-level window before anything else; answers true to consume.
using TopLevelEventDelegate = std::function<bool(QWidget* window, QEvent* event)>;

// What the engine gives a plug-in registering under one name.
class PluginRegistrar {
public:
    PluginRegistrar(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    ChannelHub& hub() const;
    int engineId() const;
    QWidget* view() const;

    void addPlugin(std::unique_ptr<Plugin> plugin);
    void registerTopLevelEventDelegate(TopLevelEventDelegate delegate);
    const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }

private:
    friend class Engine;
    Engine& engine_;
    std::string name_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
};

// One in-process instance of the application code, bound to one host window: its own view, channels,
// plug-ins and frame scheduler. All engines share the GUI thread; the entry runs through a queued
// call, so creating an engine never re-enters the application synchronously.
class Engine : public QObject {
    Q_OBJECT
public:
    // A view of the given size; null when the project's entry cannot be resolved.
    static std::unique_ptr<Engine> create(EngineRuntime& runtime, int id, EngineProject project, QSize size);
    ~Engine() override;

    int id() const { return id_; }
    const std::vector<std::string>& arguments() const { return project_.arguments; }
    const EngineProject& project() const { return project_; }
    EngineRuntime& runtime() const { return runtime_; }
    ChannelHub& hub() const;
    EngineMessenger& messenger() { return messenger_; }
    QWidget* view() const { return view_; }
    FrameScheduler& frameScheduler() { return *frames_; }

    // The registrar for a plug-in name; asked once per name, kept for the engine's life.
    PluginRegistrar& registrar(const std::string& name);
    // Names in the order they were first asked for.
    const std::vector<std::string>& registrarNames() const { return registrarOrder_; }
    // Plug-ins registered, in order, with the registrar name of each.
    std::vector<std::string> registeredPluginNames() const;

    // Offers an event of the top-level window to the plug-ins; true when one consumed it.
    bool handleTopLevelEvent(QWidget* window, QEvent* event);
    void addTopLevelEventDelegate(TopLevelEventDelegate delegate) { delegates_.push_back(std::move(delegate)); }

    void setNextFrameCallback(std::function<void()> callback) { frames_->scheduleAfterNextFrame(std::move(callback)); }
    void forceRedraw() { frames_->requestFrame(); }
    void reloadSystemFonts() { emit systemFontsChanged(); }

    // Queues the application entry.
    void run();
    bool hasStarted() const { return started_; }
    // The application keeps its root object here.
    void setApplication(std::unique_ptr<EngineApplication> application) { application_ = std::move(application); }
    EngineApplication* application() const { return application_.get(); }
    // The application could not start (reported by the entry, or later by the application itself).
    void reportStartFailure(const QString& reason);

signals:
    void startFailed(const QString& reason);
    void systemFontsChanged();

private:
    Engine(EngineRuntime& runtime, int id, EngineProject project, EngineEntry entry, QSize size);
    void start();

    EngineRuntime& runtime_;
    int id_;
    EngineProject project_;
    EngineEntry entry_;
    EngineMessenger messenger_;
    QPointer<QWidget> view_;
    std::unique_ptr<FrameScheduler> frames_;
    std::map<std::string, std::unique_ptr<PluginRegistrar>> registrars_;
    std::vector<std::string> registrarOrder_;
    std::vector<TopLevelEventDelegate> delegates_;
    std::unique_ptr<EngineApplication> application_;
    bool runQueued_ = false;
    bool started_ = false;
    bool failed_ = false;
};

} // namespace vandrel
