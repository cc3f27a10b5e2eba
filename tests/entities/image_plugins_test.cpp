#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

namespace vandrel {
namespace {

struct ChildRun {
    int exitCode = -1;
    QStringList output; // standard output, a line each
    QStringList errors; // standard error, a line each
};

ChildRun runImagePluginsChild(bool logging)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("VANDREL_LOG");
    if (logging)
        environment.insert("VANDREL_LOG", "1");
    // A sanitizer's leak report at the end is not what this looks at.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(IMAGE_PLUGINS_CHILD, {});
    EXPECT_TRUE(child.waitForFinished(test::scaledMs(60000)));
    ChildRun run;
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.output = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(child.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    return run;
}

// A program that has just shown its first window reads images of each format we read on many pool
// threads at once: the plug-ins were loaded on the main thread before, so Qt has nothing to warn about
// (it once printed "QObject::moveToThread: Current thread ... is not the object's thread" again
// and again), and only the plug-ins of our formats are mapped. Whatever Qt says goes into the log,
// at its level, and onto standard error only through it. Each run is a process of its own: in this
// one, other tests may have loaded the plug-ins already.
TEST(ImagePlugins, AFreshProgramReadsOnManyPoolThreadsWithoutAWarningFromQt)
{
    const ChildRun logged = runImagePluginsChild(true);
    ASSERT_EQ(logged.exitCode, 0) << logged.output.join('\n').toStdString() << logged.errors.join('\n').toStdString();
    EXPECT_EQ(logged.output.back(), "done");
    for (const char* unused : {"libqtiff", "libqmng", "libqtga", "libqicns", "libqwbmp"})
        EXPECT_FALSE(logged.output.contains(QString("mapped ") + unused)) << unused;
    // Every line on standard error is a line of the log; of Qt's, only the child's own warning.
    const QRegularExpression logLine(R"(^\d\d:\d\d:\d\d\.\d{3} (debug|info|warning|error) (.*)$)");
    QStringList warnings;
    for (const QString& line : logged.errors) {
        const QRegularExpressionMatch match = logLine.match(line);
        EXPECT_TRUE(match.hasMatch()) << "not through the log: " << line.toStdString();
        if (match.captured(1) == "warning" || match.captured(1) == "error")
            warnings << match.captured(2);
    }
    EXPECT_EQ(warnings, QStringList{"[Qt] A warning of Qt's"});

    // The log writes nothing unless asked: nor does Qt then.
    const ChildRun quiet = runImagePluginsChild(false);
    ASSERT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.errors, QStringList()) << quiet.errors.join('\n').toStdString();
}

} // namespace
} // namespace vandrel
