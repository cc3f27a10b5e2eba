#include "app/services/file_dialog_service.h"

#include "core/result_future.h"

#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>

#include <memory>
#include <optional>

namespace vandrel {

namespace {

// Room the window manager's frame takes around a dialog: its title bar above, a border elsewhere
// (openbox's and most themes' fit within it).
constexpr int kTitleRoom = 32;
constexpr int kBorderRoom = 8;
// How far from the pointer a dialog moved away from it keeps.
constexpr int kPointerMargin = 16;

// Once shown (Qt has centred it over its window), the dialog is moved off the pointer where it
// lies under it.
void keepAwayFromThePointer(QDialog* dialog)
{
    const QScreen* screen = dialog->screen();
    if (screen == nullptr)
        return;
    if (const std::optional<QRect> moved =
            placeAwayFromThePointer(dialog->geometry(), screen->availableGeometry(), QCursor::pos(screen)))
        dialog->setGeometry(*moved);
}

// Shows the dialog and completes with its one chosen path, or none when it was cancelled or went
// away unanswered.
QCoro::Task<std::optional<QString>> answerOf(QFileDialog* dialog)
{
    auto answer = std::make_shared<ResultCompleter<std::optional<QString>>>();
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
        std::optional<QString> path;
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            path = chosen.front();
        answer->complete(Result<std::optional<QString>>::success(path));
        dialog->deleteLater();
    });
    QObject::connect(dialog, &QObject::destroyed, [answer] {
        answer->complete(Result<std::optional<QString>>::success(std::nullopt));
    });
    dialog->open();
    keepAwayFromThePointer(dialog);
    ResultFuture<std::optional<QString>> answered(answer);
    const Result<std::optional<QString>> result = co_await answered;
    if (!result.isSuccess() || !result.value())
        co_return std::nullopt;
    co_return *result.value();
}

// The path the save writes, for the dialog's answer; its folder is remembered for the next save.
QCoro::Task<std::optional<QString>> savedPathOf(QCoro::Task<std::optional<QString>> answering, QString extension,
                                                std::shared_ptr<QString> lastFolder)
{
    const std::optional<QString> chosen = co_await answering;
    if (!chosen)
        co_return std::nullopt;
    *lastFolder = QFileInfo(*chosen).absolutePath();
    co_return savedFilePath(*chosen, extension);
}

// The save dialog asks before replacing the file the save writes, which is not always the chosen
// name ("keep.v2" writes "keep.v2.png"), so it asks itself instead of Qt's question about the
// chosen name. A native dialog would ask about the chosen name and never reach accept below.
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(QWidget* owner, const QString& title, QString extension)
        : QFileDialog(owner, title), extension_(std::move(extension))
    {
        setOption(DontConfirmOverwrite);
        setOption(DontUseNativeDialog);
    }

    void accept() override
    {
        const QString chosen = selectedFiles().value(0);
        // A folder is opened by the dialog, not written.
        if (!chosen.isEmpty() && !QFileInfo(chosen).isDir()) {
            const QFileInfo target(savedFilePath(chosen, extension_));
            // In Qt's words, which its translations know.
            const QString question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?");
            if (target.exists() && !target.isDir() &&
                QMessageBox::warning(this, windowTitle(), question.arg(target.fileName()),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
                return;
        }
        QFileDialog::accept();
    }

private:
    QString extension_;
};

} // namespace

std::optional<QRect> placeAwayFromThePointer(const QRect& dialog, const QRect& screen, const QPoint& pointer)
{
    const QRect framed = dialog.adjusted(-kBorderRoom, -kTitleRoom, kBorderRoom, kBorderRoom);
    if (!framed.adjusted(-kPointerMargin, -kPointerMargin, kPointerMargin, kPointerMargin).contains(pointer))
        return std::nullopt;
    QRect moved = dialog;
    const int below = pointer.y() + kPointerMargin + kTitleRoom;
    const int above = pointer.y() - kPointerMargin - kBorderRoom - dialog.height();
    if (below + dialog.height() + kBorderRoom <= screen.bottom() + 1)
        moved.moveTop(below);
    else if (above - kTitleRoom >= screen.top())
        moved.moveTop(above);
    else
        return std::nullopt;
    return moved;
}

QString FileDialogService::saveFolder() const
{
    if (!lastSaveFolder_->isEmpty() && QFileInfo(*lastSaveFolder_).isDir())
        return *lastSaveFolder_;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

QFileDialog* FileDialogService::makeDialog(const QString& title) const
{
    return modal(new QFileDialog(owner(), title));
}

QWidget* FileDialogService::owner() const
{
    return parent_ ? parent_->window() : nullptr;
}

QFileDialog* FileDialogService::modal(QFileDialog* dialog)
{
    dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    return dialog;
}

QCoro::Task<std::optional<QString>> FileDialogService::openFile(QString title, QStringList extensions)
{
    QFileDialog* dialog = makeDialog(title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.push_back("*." + extension);
    dialog->setNameFilter(QString("(%1)").arg(patterns.join(' ')));
    return answerOf(dialog);
}

QCoro::Task<std::optional<QString>> FileDialogService::saveFile(QString title, QString fileName, QString extension)
{
    QFileDialog* dialog = modal(new SaveFileDialog(owner(), title, extension));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QString("%1 (*.%2)").arg(extension.toUpper(), extension));
    dialog->setDirectory(saveFolder());
    dialog->selectFile(fileName);
    return savedPathOf(answerOf(dialog), std::move(extension), lastSaveFolder_);
}

QCoro::Task<std::optional<QString>> FileDialogService::pickDirectory(QString title,
                                                                      std::optional<QString> initialDirectory)
{
    QFileDialog* dialog = makeDialog(title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    if (initialDirectory)
        dialog->setDirectory(*initialDirectory);
    return answerOf(dialog);
}

} // namespace vandrel
