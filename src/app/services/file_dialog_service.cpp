#include "app/services/file_dialog_service.h"

#include "core/result_future.h"

#include <QFileDialog>

namespace vandrel {

namespace {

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
    ResultFuture<std::optional<QString>> answered(answer);
    const Result<std::optional<QString>> result = co_await answered;
    if (!result.isSuccess() || !result.value())
        co_return std::nullopt;
    co_return *result.value();
}

} // namespace

QFileDialog* FileDialogService::makeDialog(const QString& title) const
{
    QWidget* owner = parent_ ? parent_->window() : nullptr;
    auto* dialog = new QFileDialog(owner, title);
    dialog->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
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
    QFileDialog* dialog = makeDialog(title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QString("%1 (*.%2)").arg(extension.toUpper(), extension));
    // So the overwrite question is asked for the name that will really be written.
    dialog->setDefaultSuffix(extension);
    dialog->selectFile(fileName);
    return answerOf(dialog);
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
