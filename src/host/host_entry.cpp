#include "host/host_entry.h"

#include "platform/freed_memory.h"
#include "platform/multi_window_registry.h"
#include "platform/program_end.h"
#include "platform/single_instance.h"
#include "platform/ui_application.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>

namespace vandrel {

namespace {
constexpr int kMainWindowId = 0;
const char* const kMainTitle = "vandrel";
const char* const kSecondaryTitle = "host_secondary_window";
} // namespace

std::string toUtf8Argument(const char* text)
{
    if (text == nullptr)
        return {};
    const QByteArray bytes(text);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return decoded.toStdString();
}

std::vector<std::string> collectCommandLineArguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(toUtf8Argument(argv[i]));
    return arguments;
}

QString applicationLibraryPath(const QString& programFolder)
{
    const QString override = qEnvironmentVariable("VANDREL_APP_LIBRARY");
    if (!override.isEmpty()) {
        if (QFileInfo(override).isAbsolute())
            return QDir::cleanPath(override);
        qWarning("VANDREL_APP_LIBRARY is not an absolute path; using the library beside the program");
    }
    return QDir(programFolder).filePath("libvandrel_app.so");
}

EngineProject buildEngineProject(const QString& programFolder, std::vector<std::string> arguments)
{
    EngineProject project;
    // The application library carries its assets as Qt resources.
    project.assetFolder = QStringLiteral(":/");
    project.libraryPath = applicationLibraryPath(programFolder);
    project.arguments = std::move(arguments);
    return project;
}

std::optional<std::string> missingDisplayMessage(const std::function<QString(const char*)>& variable)
{
    const QString platform = variable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")))
        return std::nullopt;
    if (!variable("DISPLAY").isEmpty())
        return std::nullopt;
    if (!variable("WAYLAND_DISPLAY").isEmpty())
        return "vandrel: this Wayland session has no X server (DISPLAY is not set); Vandrel captures the screen "
               "and answers its hot key through X11 only: start it in an X11 session or with XWayland.";
    return "vandrel: no X11 display (DISPLAY is not set); Vandrel needs an X11 session.";
}

std::shared_ptr<EngineHostWindow> createSecondaryWindow(HostContext& context, int windowId,
                                                        std::vector<std::string> arguments)
{
    const bool withoutArguments = arguments.empty();
    auto window = std::make_shared<EngineHostWindow>(
        context.runtime, windowId, buildEngineProject(context.programFolder, std::move(arguments)),
        &context.colorScheme);
    window->setRegisterAllPlugins(withoutArguments);
    if (!window->openWindow(kSecondaryTitle, kWindowOrigin, kWindowSize))
        std::fputs("Failed to create a new window\n", stderr);
    window->setExitOnClose(false);
    return window;
}

int runHost(int argc, char** argv)
{
    FreedMemory::setUpAtStart();
    std::vector<std::string> arguments = collectCommandLineArguments(argc, argv);
    // Qt would end the process with its own lines about platform plug-ins; say what is missing instead.
    if (const std::optional<std::string> missing =
            missingDisplayMessage([](const char* name) { return qEnvironmentVariable(name); })) {
        std::fprintf(stderr, "%s\n", missing->c_str());
        return 2;
    }
    UiApplication app(argc, argv);
    // Both name the user's folders of the program ($XDG_CONFIG_HOME/vandrel/vandrel.conf,
    // $XDG_DATA_HOME/vandrel/vandrel); without an organisation Qt's settings report every write as
    // failed.
    QCoreApplication::setOrganizationName("vandrel");
    QCoreApplication::setApplicationName("vandrel");
    // Closing windows never ends the program; its exit action does.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance(SingleInstance::defaultName());
    if (instance.claim() == SingleInstance::Claim::secondary)
        return 1;

    // The session ending, a terminal closing or the X server going away end the program as its
    // Exit does, once the main window has registered how.
    ProgramEnd programEnd;
    programEnd.watchSignals();
    programEnd.watchDisplay();

    HostContext context(QCoreApplication::applicationDirPath());
    context.runtime.setProgramEnd(&programEnd);
    const EngineProject mainProject = buildEngineProject(context.programFolder, std::move(arguments));
    auto main = std::make_unique<EngineHostWindow>(context.runtime, kMainWindowId, mainProject, &context.colorScheme);

    // A main window whose application cannot start ends the program, and frees the instance name.
    auto openMain = [&]() -> bool {
        if (!main->openWindow(kMainTitle, kWindowOrigin, kWindowSize))
            return false;
        main->setExitOnClose(false);
        QObject::connect(main->engine(), &Engine::startFailed, &app, [&instance] {
            instance.release();
            QCoreApplication::exit(1);
        });
        return true;
    };
    if (!openMain()) {
        main.reset();
        return 1;
    }

    QObject::connect(&instance, &SingleInstance::activateRequested, &app, [&] {
        // A window the whole program waits on (the message of a start that failed) comes forward,
        // not the window behind it.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->windowModality() == Qt::ApplicationModal) {
            modal->raise();
            modal->activateWindow();
            return;
        }
        // A main window closed for good opens again, so a second start never leaves the user
        // without one.
        if (!context.runtime.windows().activate(kMainWindowId) && main->window() == nullptr)
            openMain();
    });
    context.runtime.windows().setWindowCreatedCallback(
        [&context](int windowId, std::vector<std::string> windowArguments) -> std::shared_ptr<IPluginWindow> {
            return createSecondaryWindow(context, windowId, std::move(windowArguments));
        });

    const int status = QCoreApplication::exec();
    main.reset();
    return status;
}

} // namespace vandrel
