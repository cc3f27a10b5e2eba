// The question offering a newer version, as a user meets it on the first open of the window: the
// update is checked from the notification area's menu while the window has never shown, and the
// window brought up by the tray icon opens under the question, which answers the keyboard.
#include "editor_session.h"
#include "support/local_http_server.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace vandrel::test {
namespace {

// The keys pressed while the question shows, and whether they take the download.
struct KeysOnTheQuestion {
    const char* name;
    // xdotool's words: "key <name>" or "type <text>", one step each.
    std::vector<QStringList> steps;
    bool downloads;
};

class UpdateQuestionOnFirstOpen : public EditorEndToEnd, public testing::WithParamInterface<KeysOnTheQuestion> {
protected:
    void SetUp() override
    {
        EditorEndToEnd::SetUp();
        ASSERT_TRUE(server.isListening());
        server.respond("/appcast.xml", {200, "application/xml", feed()});
        QSettings settings(QDir(ProgramHome(home.path()).folder("XDG_CONFIG_HOME")).filePath("vandrel/vandrel.conf"),
                          QSettings::NativeFormat);
        settings.setValue("updates/feedUrl", server.url("/appcast.xml").toString());
        settings.sync();
        // The desktop's opener of links, standing in for the browser: it notes the link it is given.
        const QString bin = QDir(files.path()).filePath("bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        QFile opener(QDir(bin).filePath("xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(QString("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(openedLinksFile()).toUtf8());
        opener.close();
        ASSERT_TRUE(opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner));
    }

    static QByteArray feed()
    {
        return R"(<?xml version="1.0" encoding="utf-8"?><rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><title>Vandrel</title>)"
               R"(<item><title>Release</title><sparkle:version>9900</sparkle:version>)"
               R"(<sparkle:shortVersionString>99.0.0</sparkle:shortVersionString><pubDate>2026-03-01T12:00:00Z</pubDate>)"
               R"(<enclosure url="https://downloads.example.org/vandrel-99.tar.gz" sparkle:os="linux" length="1" type="application/octet-stream"/></item>)"
               R"(</channel></rss>)";
    }
    QString openedLinksFile() const { return QDir(files.path()).filePath("opened-links.txt"); }
    QString openedLinks() const
    {
        QFile file(openedLinksFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The program, with the stand-in opener of links first on its PATH.
    void startWithTheOpener()
    {
        QProcessEnvironment extra;
        extra.insert("PATH", QDir(files.path()).filePath("bin") + ":" + qEnvironmentVariable("PATH"));
        program = startRealProgram(VANDREL_PROGRAM, x, home.path(), true, extra);
        ASSERT_EQ(program->state(), QProcess::Running);
        ASSERT_TRUE(waitFor([&] { return log().contains("AppOpen"); })) << log().toStdString();
    }

    // The tray icon's menu opened with a right click, and its second item, "Check for updates",
    // clicked, as a user picks it with the pointer.
    void checkForUpdatesInTheTray()
    {
        QString icon;
        ASSERT_TRUE(waitFor([&] { return !(icon = trayIconWindow(x)).isEmpty(); }));
        const QStringList before = windowsOfTheProgram();
        pointer({"mousemove", "--window", icon, "4", "4", "click", "3"});
        QString menu;
        ASSERT_TRUE(waitFor([&] {
            for (const QString& window : windowsOfTheProgram())
                if (!before.contains(window))
                    menu = window;
            return !menu.isEmpty();
        })) << "the tray icon's menu";
        const QString geometry = xdotool({"getwindowgeometry", menu});
        const QRegularExpressionMatch at = QRegularExpression("Position: (\\d+),(\\d+)").match(geometry);
        const QRegularExpressionMatch size = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(geometry);
        ASSERT_TRUE(at.hasMatch() && size.hasMatch()) << geometry.toStdString();
        // Four items of one height: take a screenshot, check for updates, about, exit.
        const int x0 = at.captured(1).toInt() + size.captured(1).toInt() / 2;
        const int y0 = at.captured(2).toInt() + size.captured(2).toInt() * 3 / 8;
        pointer({"mousemove", QString::number(x0), QString::number(y0), "click", "1"});
    }
    QStringList windowsOfTheProgram() const
    {
        return xdotool({"search", "--onlyvisible", "--class", "vandrel"}).split('\n', Qt::SkipEmptyParts);
    }

    LocalHttpServer server;
};

// Checked from the tray while the window has never shown, the question waits for the window; the
// tray icon brings the window up under it, and the question has the keyboard: Escape answers Later,
// Enter the default Download, Tab goes from one of its buttons to the next and never to the page
// behind it (where "3" would be typed into the page's width).
TEST_P(UpdateQuestionOnFirstOpen, TakesTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(startWithTheOpener());
    ASSERT_TRUE(shownMainWindow(x).id.isEmpty()) << "the window waits in the notification area";
    ASSERT_NO_FATAL_FAILURE(checkForUpdatesInTheTray());
    ASSERT_TRUE(waitFor([&] { return log().contains("offers version 99.0.0"); })) << log().toStdString();
    EXPECT_TRUE(shownMainWindow(x).id.isEmpty()) << "nothing shows until the window is brought up";

    ASSERT_FALSE(openMainWindow().id.isEmpty()) << log().toStdString();
    ASSERT_TRUE(waitFor([&] { return !dialogButton().isEmpty(); })) << "the question over the page";
    ASSERT_TRUE(waitFor([&] { return mainWindowHasTheKeyboard(); }));

    for (const QStringList& step : GetParam().steps)
        xdotool(step.front() == "key" ? QStringList{"key", "--clearmodifiers", step.back()} : step);
    EXPECT_TRUE(waitFor([&] { return dialogButton().isEmpty(); })) << "the question is answered";
    if (GetParam().downloads) {
        EXPECT_TRUE(waitFor([&] { return openedLinks().contains("https://downloads.example.org/vandrel-99.tar.gz"); }))
            << log().toStdString();
    } else {
        EXPECT_TRUE(openedLinks().isEmpty()) << openedLinks().toStdString();
    }
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, UpdateQuestionOnFirstOpen,
    testing::Values(KeysOnTheQuestion{"Escape", {{"key", "Escape"}}, false},
                    KeysOnTheQuestion{"Enter", {{"key", "Return"}}, true},
                    KeysOnTheQuestion{"TabThenEnterTakesLater", {{"key", "Tab"}, {"type", "3"}, {"key", "Return"}}, false},
                    KeysOnTheQuestion{"TabTwiceThenEnterTakesDownload",
                                      {{"key", "Tab"}, {"key", "Tab"}, {"key", "Return"}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vandrel::test
