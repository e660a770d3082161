#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

// Windows bitmaps (.bmp). The program's pictures are uncompressed 24-bit bitmaps: those are
// read here in one pass over their rows, straight from the file's mapped bytes, at a fraction
// of the work of Qt's reader for the background picture at start-up. Any other kind of bitmap,
// or any other file, goes to Qt's image readers, so that every picture reads as Qt reads it.

// The picture of a file's bytes; a null image where it is none.
QImage BitmapImage(QByteArrayView file);

// The picture of a file or resource; a null image where it cannot be read.
QImage BitmapFileImage(const QString &path);
