// A plain picture of a given size for photo archives built by the tests.
#pragma once

#include <QColor>
#include <QImage>

inline QImage filledPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    return image;
}
