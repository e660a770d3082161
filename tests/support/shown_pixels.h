#pragma once

#include <QImage>

// The colours of every pixel shown, as ARGB32, with transparent pixels as 0 whatever colour
// they keep: two readings of one icon compare equal when they show the same.
inline QImage ShownPixels(const QImage &image)
{
    QImage shown = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qAlpha(shown.pixel(x, y)) == 0)
                shown.setPixel(x, y, 0);
    return shown;
}
