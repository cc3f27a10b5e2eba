#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <memory>

namespace vandrel {

// One running instance per user and display. The first start listens on a local socket in the
// abstract namespace (no file is left behind after a crash, and binding is atomic, so two programs
// starting together cannot both win); a later start finds it, asks it to activate its main window
// and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim { primary, secondary, unguarded };

    explicit SingleInstance(QString name);
    ~SingleInstance() override;

    // "vandrel-<user id>-<display>".
    static QString defaultName();

    // primary: this process runs the program and will hear activation requests; secondary: another
    // process runs it and was asked to activate; unguarded: neither was possible (logged).
    Claim claim();
    // Stops listening; the name is free again.
    void release();

signals:
    void activateRequested();

private:
    bool sendActivate();
    void readRequests();

    QString name_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace vandrel
