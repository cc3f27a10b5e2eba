// Export as a user meets it under openbox: the question before a file is replaced is about the file
// the export writes, which is the typed name with ".png" added where it does not end so; a name the
// file system takes is written, however long.
#include "editor_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>

namespace vandrel::test {
namespace {

class ExportUnderAWindowManager : public EditorUnderAWindowManager {
protected:
    // The file dialog and its question have the same title.
    const QString title = "^Please select an output file:$";

    // Export pressed in the main window: the file dialog, once it has the keyboard.
    QString openExportDialog()
    {
        QRect window, exportAt;
        EXPECT_TRUE(waitFor([&] {
            giveMainWindowTheKeyboard();
            return !(window = mainWindow()).isEmpty() && (exportAt = exportButton(window)).width() >= 100;
        })) << "the Export button";
        click(exportAt.center());
        QString dialog;
        EXPECT_TRUE(waitFor([&] { return !(dialog = windowsNamed(title).value(0)).isEmpty() && hasKeyboard(dialog); }))
            << log().toStdString();
        return dialog;
    }
    // The path typed into the dialog's name field, and Enter.
    void choose(const QString& path) const
    {
        key("ctrl+a");
        xdotool({"type", path});
        key("Return");
    }
    // The question over the file dialog, once it has the keyboard; empty when none comes.
    QString questionOver(const QString& fileDialog) const
    {
        QString question;
        waitFor([&] {
            for (const QString& shown : windowsNamed(title))
                if (shown != fileDialog && hasKeyboard(shown))
                    question = shown;
            return !question.isEmpty();
        });
        return question;
    }
    bool holdsTheRegion(const QString& path) const { return QImage(path).size() == kRegion.size(); }
    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Each typed name is asked about as the file it writes. No writes nothing and leaves the file as it
// was, byte for byte, with the dialog open for another name; Yes replaces it.
TEST_F(ExportUnderAWindowManager, AsksBeforeReplacingTheFileItWrites)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    struct Case {
        const char* typed;
        const char* written;
        bool replace;
    };
    const Case cases[] = {
        {"keep.v2", "keep.v2.png", false}, {"shot.PNG", "shot.PNG.png", false}, {"a.jpg", "a.jpg.png", true},
        {"report 1.5", "report 1.5.png", false}, {"keep", "keep.png", true},
    };
    int fresh = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString target = QDir(files.path()).filePath(c.written);
        const QByteArray older = QByteArray("an older file, ") + c.written;
        {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(older);
        }
        const QString fileDialog = openExportDialog();
        ASSERT_FALSE(fileDialog.isEmpty());
        choose(QDir(files.path()).filePath(c.typed));
        const QString question = questionOver(fileDialog);
        ASSERT_FALSE(question.isEmpty()) << "the question whether to replace " << c.written << log().toStdString();
        if (c.replace) {
            key("alt+y");
            EXPECT_TRUE(waitFor([&] { return holdsTheRegion(target); })) << log().toStdString();
        } else {
            key("Escape");
            ASSERT_TRUE(waitFor([&] { return windowsNamed(title) == QStringList{fileDialog} && hasKeyboard(fileDialog); }))
                << "No goes back to the file dialog";
            // Another name in the same dialog is written: the question's answer has long been taken.
            const QString other = QDir(files.path()).filePath(QString("fresh %1.png").arg(++fresh));
            choose(other);
            ASSERT_TRUE(waitFor([&] { return holdsTheRegion(other); })) << log().toStdString();
            EXPECT_EQ(contentOf(target), older) << "left as it was";
        }
        ASSERT_TRUE(waitFor([&] { return windowsNamed(title).isEmpty(); }));
    }
    EXPECT_FALSE(QFile::exists(QDir(files.path()).filePath("keep.v2")));
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

// A name of 244 bytes (the file system takes 255) is exported like any other.
TEST_F(ExportUnderAWindowManager, WritesALongNameTheFileSystemTakes)
{
    QRect window, page;
    ASSERT_NO_FATAL_FAILURE(startWithACapture(window, page));
    const QString target = QDir(files.path()).filePath(QString(240, 'n') + ".png");
    ASSERT_FALSE(openExportDialog().isEmpty());
    choose(target.chopped(4));
    EXPECT_TRUE(waitFor([&] { return holdsTheRegion(target); })) << log().toStdString();
    EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

} // namespace
} // namespace vandrel::test
