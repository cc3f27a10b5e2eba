/*
 * Paints a reproducible desktop picture by layering its parts on one image, later ones over
 * earlier ones. Positions are laid out for a width of 3840 and scaled to the requested one. The
 * text and the photo's noise draw from one generator with a fixed seed, so an extra draw in the
 * text also changes the photo.
 */
#include "synthetic_screen.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

namespace vandrel::bench {

QImage syntheticScreen(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    // The width alone sets the scale, for vertical measures too: at 1920 it is 0.5, and the
    // 60-pixel bar becomes 30.
    const double s = width / 3840.0;
    QLinearGradient wallpaper(0, 0, width, height);
    wallpaper.setColorAt(0, QColor(30, 60, 110));
    wallpaper.setColorAt(1, QColor(160, 90, 140));
    p.fillRect(image.rect(), wallpaper);
    p.fillRect(QRectF(0, height - 60 * s, width, 60 * s), QColor(32, 32, 32));

    // An editor: rows of small text.
    const QRectF editor(100 * s, 100 * s, 1700 * s, 1500 * s);
    p.fillRect(editor, QColor(250, 250, 250));
    QFont font("DejaVu Sans Mono");
    // Keeps the size at 6 or more: at a width of 960, 22 * 0.25 is cut to 5 and raised to 6.
    font.setPixelSize(std::max(6, static_cast<int>(22 * s)));
    p.setFont(font);
    p.setRenderHint(QPainter::TextAntialiasing);
    QRandomGenerator random(7);
    for (double y = editor.top() + 30 * s; y < editor.bottom() - 10 * s; y += 30 * s) {
        QString line;
        const int length = static_cast<int>(random.bounded(20, 110));
        for (int i = 0; i < length; ++i)
            line += QChar(random.bounded(2) ? 'a' + random.bounded(26) : ' ');
        p.setPen(QColor::fromHsv(static_cast<int>(random.bounded(360)), 160, 120));
        p.drawText(QPointF(editor.left() + 20 * s, y), line);
    }

    // A window with buttons.
    const QRectF window(1900 * s, 200 * s, 1700 * s, 1100 * s);
    p.fillRect(window, QColor(236, 236, 236));
    // Integer division and remainder give four columns and three rows: at full scale button 5 is
    // in column 1, row 1, with its corner at (2340, 400).
    for (int i = 0; i < 12; ++i) {
        const QRectF button(window.left() + 40 * s + (i % 4) * 400 * s, window.top() + 80 * s + (i / 4) * 120 * s,
                            340 * s, 70 * s);
        p.setBrush(QColor(62, 99, 221));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(button, 8 * s, 8 * s);
        p.setPen(Qt::white);
        p.drawText(button, Qt::AlignCenter, QString("Button %1").arg(i));
    }

    // A photo: smooth colour with noise.
    const QRect photo(QPointF(2000 * s, 700 * s).toPoint(), QSizeF(1300 * s, 760 * s).toSize());
    QImage block(photo.size(), QImage::Format_RGB32);
    for (int y = 0; y < block.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(block.scanLine(y));
        for (int x = 0; x < block.width(); ++x) {
            // One noise value from 0 to 23 goes to all three channels, so it varies brightness
            // more than hue.
            const int n = static_cast<int>(random.bounded(24));
            line[x] = qRgb((x / 6 + n) & 255, (y / 4 + n) & 255, ((x + y) / 9 + n) & 255);
        }
    }
    p.drawImage(photo.topLeft(), block);

    // A dialog with a gradient header.
    const QRectF dialog(1200 * s, 1500 * s, 900 * s, 450 * s);
    p.fillRect(dialog, QColor(248, 248, 248));
    QLinearGradient header(dialog.topLeft(), dialog.topRight());
    header.setColorAt(0, QColor(64, 167, 227));
    header.setColorAt(1, QColor(50, 81, 182));
    p.fillRect(QRectF(dialog.left(), dialog.top(), dialog.width(), 60 * s), header);
    // Painting ends here so that no painter is active on the image when it is returned.
    p.end();
    return image;
}

} // namespace vandrel::bench
