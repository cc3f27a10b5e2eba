// A window of another program that takes drops, for the end-to-end tests: it is placed at the
// geometry given as "x y width height", says "ready" once shown, "enter" and "move" as a drag comes
// over it, and for a drop one line "drop <local path of the first link> <bytes of image/png>", then
// ends.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class DropTarget : public QWidget {
public:
    DropTarget() { setAcceptDrops(true); }

protected:
    void showEvent(QShowEvent*) override { say(QStringLiteral("ready")); }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        say(QStringLiteral("enter"));
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        say(QStringLiteral("move"));
        event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        const QList<QUrl> links = event->mimeData()->urls();
        const QByteArray png = event->mimeData()->data(QStringLiteral("image/png"));
        event->acceptProposedAction();
        say(QStringLiteral("drop %1 %2").arg(links.isEmpty() ? QString("-") : links.front().toLocalFile()).arg(png.size()));
        // Once the drop is answered: the source waits for the finish message.
        QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 5)
        return 2;
    DropTarget target;
    target.setWindowTitle(QStringLiteral("drop client"));
    target.setGeometry(QString(argv[1]).toInt(), QString(argv[2]).toInt(), QString(argv[3]).toInt(),
                       QString(argv[4]).toInt());
    target.show();
    return app.exec();
}
