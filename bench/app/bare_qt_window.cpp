// The reference for the start-up benchmark: the least a Qt 6 widget program does to show a window.
// With VANDREL_STARTUP_TRACE set, it notes "shown <monotonic ns>" once its window has painted.
#include <QApplication>
#include <QFile>
#include <QWidget>

#include <time.h>

namespace {

class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (noted_)
            return;
        noted_ = true;
        const QString trace = qEnvironmentVariable("VANDREL_STARTUP_TRACE");
        if (trace.isEmpty())
            return;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        QFile file(trace);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write("shown " + QByteArray::number(now.tv_sec * 1000000000LL + now.tv_nsec) + "\n");
    }

private:
    bool noted_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Window window;
    window.resize(640, 400);
    window.show();
    return app.exec();
}
