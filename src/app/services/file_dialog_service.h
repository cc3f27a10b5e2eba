#pragma once

#include "app/services/i_file_dialog_service.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QFileDialog;

namespace vandrel {

// Where a dialog shown at `dialog` (its own rectangle, without the window manager's frame) goes
// instead, on `screen`, when its frame lies under the pointer: just below the pointer, or above it
// where there is no room below. The pointer is on the button that asked for the dialog, and the
// second click of a double click (or an impatient click after the first) would come down on the
// frame, whose buttons iconify or close the dialog (openbox iconifies its window with it). None
// where it may stay, or where it fits neither below nor above the pointer.
std::optional<QRect> placeAwayFromThePointer(const QRect& dialog, const QRect& screen, const QPoint& pointer);

// The file dialogs through Qt. Each dialog is modal to its window only and runs without a nested
// event loop (QFileDialog::open), so the other windows of the process keep working meanwhile. A save
// dialog opens in the folder of the last file saved through it while that folder is there, else in
// the user's pictures folder (or home), never where the program was started.
class FileDialogService : public IFileDialogService {
public:
    // Dialogs open over the window of `parent`; without one they are plain top-level dialogs.
    explicit FileDialogService(QWidget* parent) : parent_(parent) {}

    QCoro::Task<std::optional<QString>> openFile(QString title, QStringList extensions) override;
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString fileName, QString extension) override;
    QCoro::Task<std::optional<QString>> pickDirectory(QString title, std::optional<QString> initialDirectory) override;

private:
    // Where a save dialog opens.
    QString saveFolder() const;
    QFileDialog* makeDialog(const QString& title) const;
    // The window the dialogs open over; none without one.
    QWidget* owner() const;
    // Blocks the owner's window while the dialog is open, or the whole program without an owner.
    static QFileDialog* modal(QFileDialog* dialog);

    QPointer<QWidget> parent_;
    // The folder of the last file a save dialog answered with; empty before the first.
    std::shared_ptr<QString> lastSaveFolder_ = std::make_shared<QString>();
};

} // namespace vandrel
