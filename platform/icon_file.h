#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

// Windows icon files (.ico), read here rather than by Qt's image plugin: for the program's two
// small icons Qt would look up its icon-engine and image plugins, load the ICO one and build a
// colour-space table to apply the mask, all before the first window is mapped.

// The pictures of an icon file in its order, as ARGB32 with the pixels that the mask or the
// alpha channel makes transparent fully transparent (alpha 0, colour 0). Uncompressed bitmaps
// of 1, 4, 8, 24 and 32 bits per pixel are read here, PNG entries by Qt's built-in reader; an
// entry of another kind, or one cut short, is left out.
QList<QImage> IconFileImages(const QByteArray &file);

// The icon of a file or resource with those pictures; an icon without pictures where the file
// cannot be read or holds none.
QIcon IconFromFile(const QString &path);
