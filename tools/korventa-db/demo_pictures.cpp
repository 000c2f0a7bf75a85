/*
 * Renders every picture listed by kvserver::demoPictures as a PNG banner and writes the HTML of
 * every demo page, all into one folder. drawPicture paints a diagonal gradient from the picture's
 * background colour, lays translucent slanted stripes over its right end and sets the title and
 * subtitle in the foreground colour. Banners wider than 600 pixels get both texts on one centred
 * line; narrower ones get two lines, with the title shrunk and then elided to fit.
 * writeDemoContent creates the folder, writes the pictures first and the pages after them, and
 * stops at the first failure.
 */
#include "demo_pictures.h"

#include "server/demo_content.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <stdexcept>

namespace {

QImage drawPicture(const kvserver::DemoPicture& p) {
    // Format_RGB32 has no alpha channel; the fillRect below covers every pixel.
    QImage image(p.width, p.height, QImage::Format_RGB32);
    const QColor base = QColor::fromRgb(p.background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The gradient runs from corner to corner: lighter(120) at the top left, darker(130) at the
    // bottom right.
    QLinearGradient fill(0, 0, p.width, p.height);
    fill.setColorAt(0, base.lighter(120));
    fill.setColorAt(1, base.darker(130));
    painter.fillRect(image.rect(), fill);
    // A few light stripes so that the pictures do not look like flat colour fields.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 28));
    // Stripes start two heights left of the right edge and repeat every half height. For an
    // 800×100 banner x takes 600, 650, 700 and 750: four parallelograms, each 25 pixels wide,
    // slanting down to the left.
    for (int x = p.width - p.height * 2; x < p.width; x += p.height / 2)
        painter.drawPolygon(
            QPolygon({QPoint(x, 0), QPoint(x + p.height / 4, 0), QPoint(x - p.height / 2, p.height),
                      QPoint(x - p.height * 3 / 4, p.height)}));
    painter.setPen(QColor::fromRgb(p.foreground));
    // Wide banners use one line with larger fonts and a 24-pixel margin.
    const bool footer = p.width > 600;
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    title.setPixelSize(footer ? 22 : 19);
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(footer ? 14 : 13);
    const int margin = footer ? 24 : 12;
    if (footer) {
        painter.setFont(title);
        const int titleWidth = painter.fontMetrics().horizontalAdvance(p.title);
        painter.drawText(QRect(margin, 0, titleWidth + 4, p.height), Qt::AlignVCenter | Qt::AlignLeft,
                         p.title);
        painter.setFont(subtitle);
        // The subtitle starts 32 pixels after the title's measured width, on the same line.
        painter.drawText(QRect(margin + titleWidth + 32, 0, p.width, p.height),
                         Qt::AlignVCenter | Qt::AlignLeft, p.subtitle);
    } else {
        // The title is made smaller until it fits the banner's width.
        while (title.pixelSize() > 12 &&
               QFontMetrics(title).horizontalAdvance(p.title) > p.width - 2 * margin)
            title.setPixelSize(title.pixelSize() - 1);
        // The shrinking stops at 12 pixels, and a title that is still too wide is then cut with an
        // ellipsis.
        painter.setFont(title);
        // The title sits in the upper half, aligned to its bottom, and the subtitle in the lower
        // half, aligned to its top, so the two lines meet near the middle.
        painter.drawText(QRect(margin, 8, p.width - 2 * margin, p.height / 2),
                         Qt::AlignBottom | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(p.title, Qt::ElideRight, p.width - 2 * margin));
        painter.setFont(subtitle);
        painter.drawText(QRect(margin, p.height / 2 + 10, p.width - 2 * margin, p.height / 2 - 12),
                         Qt::AlignTop | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(p.subtitle, Qt::ElideRight, p.width - 2 * margin));
    }
    // Painting is finished before the image is returned.
    painter.end();
    return image;
}

} // namespace

void writeDemoContent(const QString& folder) {
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("cannot create the folder %1").arg(folder).toStdString());
    const QDir dir(folder);
    for (const kvserver::DemoPicture& p : kvserver::demoPictures())
        if (!drawPicture(p).save(dir.filePath(p.file), "PNG"))
            throw std::runtime_error(
                QStringLiteral("cannot write %1").arg(dir.filePath(p.file)).toStdString());
    for (const kvserver::DemoPage& page : kvserver::demoPages()) {
        QFile f(dir.filePath(page.file));
        // WriteOnly truncates a page left from an earlier run; the HTML is written as UTF-8.
        if (!f.open(QIODevice::WriteOnly) || f.write(page.html.toUtf8()) < 0)
            throw std::runtime_error(QStringLiteral("cannot write %1").arg(f.fileName()).toStdString());
    }
}
