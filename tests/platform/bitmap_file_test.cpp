// The bitmap reader: uncompressed 24-bit bitmaps, the program's kind, read by its own loop, and
// every other file as Qt's readers read it, damaged ones included.
#include "tests/support/little_endian.h"

#include "platform/bitmap_file.h"
#include "tests/support/named_rows.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TestRows::PrintTo;

// Each channel depends on x and y in its own way, so that swapped channels, flipped rows or
// shifted columns change the picture. Pixel (1, 0) is red 37, green 7, blue 11, while (0, 1) is
// red 1, green 60, blue 11.
QImage TestPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y,
                             qRgb((x * 37 + y) % 256, (y * 53 + 7) % 256, (x * y + 11) % 256));
    return picture;
}

// A bitmap as Windows writes it, at 24 bits per pixel: rows bottom-up unless topDown.
QByteArray TrueColourFile(const QImage &picture, bool topDown = false)
{
    // Rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes and takes (15 + 3)
    // / 4 * 4 = 16; a width of 4 needs 12 and gets no padding.
    const int rowBytes = (picture.width() * 3 + 3) / 4 * 4;
    QByteArray data("BM");
    Put32(data, quint32(54 + rowBytes * picture.height()));
    Put32(data, 0);
    // The pixels start right after the 14-byte file header and the 40-byte info header. The order
    // of these writes fixes the offsets that WithField patches later.
    Put32(data, 54);
    Put32(data, 40);
    Put32(data, quint32(picture.width()));
    // A negative height, stored in two's complement, marks the rows as running from the top down.
    Put32(data, topDown ? quint32(-picture.height()) : quint32(picture.height()));
    Put16(data, 1);
    Put16(data, 24);
    Put32(data, 0);
    Put32(data, quint32(rowBytes * picture.height()));
    for (int i = 0; i < 4; ++i)
        Put32(data, 0);
    for (int row = 0; row < picture.height(); ++row) {
        // Bottom-up, the first row stored is the picture's last: with height 3, row 0 takes y 2.
        const int y = topDown ? row : picture.height() - 1 - row;
        QByteArray line(rowBytes, '\x5A'); // the padding holds no pixel
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // The format stores a pixel as blue, green, red.
            line[3 * x] = char(qBlue(pixel));
            line[3 * x + 1] = char(qGreen(pixel));
            line[3 * x + 2] = char(qRed(pixel));
        }
        data.append(line);
    }
    return data;
}

// Encodes with Qt's own writer, for the kinds of file that TrueColourFile does not make.
QByteArray Saved(const QImage &picture, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return data;
}

struct TrueColourCase
{
    const char *name;
    int width, height;
    bool topDown;
};

using TrueColourBitmaps = testing::TestWithParam<TrueColourCase>;

TEST_P(TrueColourBitmaps, ReadAsTheyWereWrittenAndAsQtReadsThem)
{
    const TrueColourCase &c = GetParam();
    const QImage picture = TestPicture(c.width, c.height);
    const QByteArray file = TrueColourFile(picture, c.topDown);
    const QImage image = BitmapImage(file);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image, picture);
    // Qt's reader is a second reference: a mistake about the format made alike in TrueColourFile
    // and in BitmapImage would pass the comparison with the picture but not this one.
    EXPECT_EQ(image, QImage::fromData(file, "BMP"));
}

// Widths 4, 5, 2 and 3 give 0, 1, 2 and 3 bytes of padding, which covers each possible remainder;
// 665 pixels take 1995 bytes and one of padding.
INSTANTIATE_TEST_SUITE_P(BitmapFile, TrueColourBitmaps,
                         testing::Values(TrueColourCase{"OnePixel", 1, 1, false},
                                         TrueColourCase{"RowsOfFourBytes", 4, 3, false},
                                         TrueColourCase{"OnePaddingByte", 5, 2, false},
                                         TrueColourCase{"TwoPaddingBytes", 2, 7, false},
                                         TrueColourCase{"ThreePaddingBytes", 3, 3, false},
                                         TrueColourCase{"TheBackgroundsSize", 665, 443, false},
                                         TrueColourCase{"TopDown", 5, 4, true}),
                         TestRows::ByName);

struct OtherFileCase
{
    const char *name;
    // A function rather than the bytes, so that the file is built when its test runs; lambdas
    // without captures convert to this pointer.
    QByteArray (*file)();
    // Qt leaves the rows that a file cut short lacks as they come: only the size is the same.
    bool samePixels = true;
};

using OtherFiles = testing::TestWithParam<OtherFileCase>;

// Whatever the loop does not read goes to Qt's readers: the same picture, or none, as theirs.
TEST_P(OtherFiles, ReadAsQtReadsThem)
{
    const QByteArray file = GetParam().file();
    // No format is named, so Qt picks the reader from the contents.
    const QImage expected = QImage::fromData(file);
    const QImage image = BitmapImage(file);
    EXPECT_EQ(image.isNull(), expected.isNull());
    EXPECT_EQ(image.size(), expected.size());
    EXPECT_EQ(image.format(), expected.format());
    if (GetParam().samePixels) {
        EXPECT_EQ(image, expected);
    }
}

// Rows of 9 pixels take 28 bytes, so the file is 54 + 9 * 28 = 306 bytes long. Losing 30 takes the
// last stored row, which is the top of the picture, and two bytes of the row before it.
QByteArray Truncated() { return TrueColourFile(TestPicture(9, 9)).chopped(30); }

// Overwrites a header field of a sound 6 by 5 bitmap, lowest byte first, and leaves the rest as it
// was. The field must lie within the file and be at most four bytes long, as the value has no more
// to give.
QByteArray WithField(int at, quint32 value, int bytes)
{
    QByteArray file = TrueColourFile(TestPicture(6, 5));
    for (int i = 0; i < bytes; ++i)
        file[at + i] = char((value >> (8 * i)) & 0xFF);
    return file;
}

// The patched offsets are 10 for where the pixels start, 14 for the info header's size, 18 for the
// width, 22 for the height and 30 for the compression. The sound file has 154 bytes: a pixel start
// of 20 falls inside its headers, and 0x7FFFFFF0 lies far past its end. With height 0x7FFFFFFF,
// the size of rows of 20 bytes no longer fits in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    BitmapFile, OtherFiles,
    testing::Values(
        OtherFileCase{"Empty", [] { return QByteArray(); }},
        OtherFileCase{"NotAPicture", [] { return QByteArray("BM and then some text"); }},
        OtherFileCase{"PaletteBitmap",
                      [] {
                          return Saved(TestPicture(7, 5).convertToFormat(QImage::Format_Indexed8),
                                       "BMP");
                      }},
        OtherFileCase{
            "ThirtyTwoBitBitmap",
            [] { return Saved(TestPicture(7, 5).convertToFormat(QImage::Format_ARGB32), "BMP"); }},
        OtherFileCase{"Png", [] { return Saved(TestPicture(7, 5), "PNG"); }},
        OtherFileCase{"RowsCutShort", Truncated, false},
        OtherFileCase{"Compressed", [] { return WithField(30, 1, 4); }},
        OtherFileCase{"PixelsBeforeTheHeaderEnds", [] { return WithField(10, 20, 4); }},
        OtherFileCase{"PixelsPastTheEnd", [] { return WithField(10, 0x7FFFFFF0u, 4); }},
        OtherFileCase{"ZeroWidth", [] { return WithField(18, 0, 4); }},
        OtherFileCase{"HugeHeight", [] { return WithField(22, 0x7FFFFFFFu, 4); }},
        OtherFileCase{"ShortHeader", [] { return WithField(14, 12, 4); }}),
    TestRows::ByName);

TEST(BitmapFile, PictureOfAFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("test.bmp"));
    const QImage picture = TestPicture(13, 6);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TrueColourFile(picture));
    // Closing flushes what QFile still buffers; without it the reader could find a file that is
    // not yet complete.
    file.close();

    EXPECT_EQ(BitmapFileImage(path), picture);
    // A file that cannot be opened gives a null image.
    EXPECT_TRUE(BitmapFileImage(folder.filePath(QStringLiteral("missing.bmp"))).isNull());
}

} // namespace
