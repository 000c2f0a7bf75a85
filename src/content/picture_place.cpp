/*
 * Scales a picture down, never up, to the device pixels of the widget that will show it.
 */
#include "content/picture_place.h"

#include <QWidget>

QPixmap pictureForPlace(const QImage& picture, const QWidget& place) {
    return pictureForPlace(QPixmap::fromImage(picture), place);
}

QPixmap pictureForPlace(const QPixmap& picture, const QWidget& place) {
    // For example, a 200×100 label at ratio 1.5 gives a 300×150 box, and a 400×120 picture becomes
    // 300×120, each side capped on its own.
    const QSize box = (QSizeF(place.size()) * place.devicePixelRatioF()).toSize();
    if (picture.isNull() || box.isEmpty() ||
        (picture.width() <= box.width() && picture.height() <= box.height()))
        return picture;
    // Each side on its own, as the label stretches it anyway.
    QPixmap fitted =
        picture.scaled(picture.size().boundedTo(box), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(place.devicePixelRatioF());
    return fitted;
}
