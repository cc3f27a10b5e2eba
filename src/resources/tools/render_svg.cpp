// Build-time tool: renders an SVG document into a square PNG.
//   render_svg IN.svg OUT.png SIZE
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_svg IN.svg OUT.png SIZE\n");
        return 2;
    }
    // Text in the SVG needs the application object, because Qt's fonts hang on it.
    QGuiApplication app(argc, argv);
    // atoi answers 0 for text that does not start with a number, so "abc" fails the size check
    // below just as -5 does.
    const int size = std::atoi(argv[3]);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid() || size <= 0) {
        std::fprintf(stderr, "render_svg: cannot render %s\n", argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter has its own block so that it has finished with the image before save reads
        // it.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The document is stretched to the square, whatever its own proportions.
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "render_svg: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
