#pragma once
// A picture as it goes into the label that shows it: no larger than the label, in the screen's
// own pixels. The strips stretch their pictures to the whole place; a picture larger than
// that would only keep its size in memory and, through the label's size hint, ask the window
// for room it must not take.

#include <QImage>
#include <QPixmap>

class QWidget;

QPixmap pictureForPlace(const QImage& picture, const QWidget& place);
QPixmap pictureForPlace(const QPixmap& picture, const QWidget& place);
