#pragma once

#include "app/services/i_file_dialog_service.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;

namespace vandrel {

// The file dialogs through Qt. Each dialog is modal to its window only and runs without a nested
// event loop (QFileDialog::open), so the other windows of the process keep working meanwhile.
class FileDialogService : public IFileDialogService {
public:
    // Dialogs open over the window of `parent`; without one they are plain top-level dialogs.
    explicit FileDialogService(QWidget* parent) : parent_(parent) {}

    QCoro::Task<std::optional<QString>> openFile(QString title, QStringList extensions) override;
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString fileName, QString extension) override;
    QCoro::Task<std::optional<QString>> pickDirectory(QString title, std::optional<QString> initialDirectory) override;

private:
    QFileDialog* makeDialog(const QString& title) const;
    // The window the dialogs open over; none without one.
    QWidget* owner() const;
    // Blocks the owner's window while the dialog is open, or the whole program without an owner.
    static QFileDialog* modal(QFileDialog* dialog);

    QPointer<QWidget> parent_;
};

} // namespace vandrel
