#pragma once

// The program itself on the test server, with a home of its own.
#include "support/test_support.h"
#include "support/xvfb_server.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QString>

#include <memory>

namespace vandrel::test {

// Starts the program (its own application library, not the tests' stand-in); with `logging` it
// writes its log to standard error. `extra` adds to its environment (QT_SCALE_FACTOR, say).
inline std::unique_ptr<QProcess> startRealProgram(const QString& program, const XvfbServer& x, const QString& home,
                                                  bool logging, const QProcessEnvironment& extra = {})
{
    QProcessEnvironment env = programEnvironment(x, home);
    env.insert(extra);
    env.remove("VANDREL_APP_LIBRARY");
    if (logging)
        env.insert("VANDREL_LOG", "1");
    return startProgram(program, env);
}

// What the program has logged: `text` gathers its standard error across reads.
inline const QString& gatherLog(QProcess* program, QString& text)
{
    if (program)
        text += QString::fromUtf8(program->readAllStandardError());
    return text;
}

// The program's main window (titled "vandrel") as the server shows it: its X id and its rectangle
// on the screen; both empty while it is not shown.
struct ShownWindow {
    QString id;
    QRect rect;
};
inline ShownWindow shownMainWindow(const XvfbServer& x)
{
    const QString window = x.run("xdotool", {"search", "--onlyvisible", "--name", "^vandrel$"}).split('\n').value(0).trimmed();
    if (window.isEmpty())
        return {};
    const QString geometry = x.run("xdotool", {"getwindowgeometry", window});
    const QRegularExpressionMatch at = QRegularExpression("Position: (\\d+),(\\d+)").match(geometry);
    const QRegularExpressionMatch size = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(geometry);
    if (!at.hasMatch() || !size.hasMatch())
        return {};
    return {window, QRect(at.captured(1).toInt(), at.captured(2).toInt(), size.captured(1).toInt(), size.captured(2).toInt())};
}

// A screen with a notification area.
inline XvfbServer::Options screenWithTray()
{
    XvfbServer::Options options;
    options.tray = true;
    return options;
}

// The same under openbox, a window manager that frames the program's windows as most desktops do.
inline XvfbServer::Options screenWithTrayUnderOpenbox()
{
    XvfbServer::Options options = screenWithTray();
    options.windowManager = true;
    options.windowManagerProgram = QStringLiteral("openbox");
    return options;
}

} // namespace vandrel::test
