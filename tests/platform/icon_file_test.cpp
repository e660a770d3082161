// The icon file reader: each kind of entry that Windows writes, read back pixel for pixel, and
// damaged files that give no pictures rather than a crash or garbage.
#include "tests/support/little_endian.h"
#include "tests/support/shown_pixels.h"

#include "platform/icon_file.h"
#include "tests/support/named_rows.h"

#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using TestRows::PrintTo;

// A picture of a few colours with transparent pixels, none of them at a byte boundary alone.
QImage TestPicture(int width, int height, int colours, bool translucent)
{
    // The pixels of a new QImage are uninitialised, so the loops must set each one. ARGB32 is not
    // premultiplied, so a pixel at alpha 128 keeps its exact colour values.
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // n runs from 0 to colours, and the value n == colours becomes the transparent pixel.
            // With 2 colours, row 0 goes 0, 1, 2, 0, so its third pixel is transparent.
            const int n = (x * 7 + y * 3) % (colours + 1);
            // Blue is n itself, which keeps the colours distinct even where red and green wrap
            // round. An opaque black would still differ from the transparent 0, as qRgb sets alpha
            // to 255.
            QRgb pixel = n == colours ? 0u : qRgb(40 * n % 256, 255 - 17 * n % 256, n);
            if (translucent && pixel != 0 && (x + y) % 3 == 0)
                pixel = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), 128);
            picture.setPixel(x, y, pixel);
        }
    return picture;
}

// One bitmap entry as Windows writes it: header, palette, colour rows and mask rows, bottom-up.
// At 32 bits the alpha channel carries the transparency unless alphaBits is false, when the
// alpha bytes are 0 and the mask alone counts.
QByteArray BitmapEntry(const QImage &picture, int bits, bool alphaBits = true)
{
    QList<QRgb> palette;
    // Collects the opaque colours in the order they are first met. Transparent pixels take no
    // slot, so 15 colours and transparency fit into 4 bits with one index to spare.
    if (bits <= 8)
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) != 0 && !palette.contains(picture.pixel(x, y)))
                    palette.push_back(picture.pixel(x, y));
    // An index beyond the depth would spill into the bits of the neighbouring pixel.
    if (bits <= 8) {
        EXPECT_LE(palette.size(), 1 << bits);
    }
    QByteArray data;
    Put32(data, 40);
    Put32(data, quint32(picture.width()));
    // The header counts the colour rows and the mask rows together, so a picture 32 high is
    // entered as 64.
    Put32(data, quint32(picture.height() * 2));
    Put16(data, 1);
    Put16(data, quint32(bits));
    // Compression (0 for none), image size and the two resolutions; the size may be 0 for
    // uncompressed rows.
    for (int i = 0; i < 4; ++i)
        Put32(data, 0);
    Put32(data, bits <= 8 ? quint32(palette.size()) : 0);
    Put32(data, 0);
    for (const QRgb colour : palette)
        data.append(char(qBlue(colour)))
            .append(char(qGreen(colour)))
            .append(char(qRed(colour)))
            .append('\0');
    // Rows are padded to whole 4-byte units: 7 pixels at 24 bits need 21 bytes and take 24, and 13
    // pixels at 1 bit take 4.
    const int rowBytes = (picture.width() * bits + 31) / 32 * 4;
    for (int y = picture.height() - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (bits <= 8) {
                // A transparent pixel borrows index 0, as its colour does not count once the mask
                // hides it. For the others indexOf finds a slot, since the palette was gathered
                // from this same picture.
                const int index = qAlpha(pixel) != 0 ? int(palette.indexOf(pixel)) : 0;
                const int bit = x * bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 is shifted by 4
                // and x = 1 by 0 in the same byte; at 1 bit, x = 10 goes to byte 1, shifted by 5.
                row[bit / 8] = char(row[bit / 8] | index << (8 - bits - bit % 8));
            } else {
                char *p = row.data() + x * bits / 8;
                p[0] = char(qBlue(pixel));
                p[1] = char(qGreen(pixel));
                p[2] = char(qRed(pixel));
                // At 24 bits there is no fourth byte: writing one would hit the next pixel's blue
                // or run past the row.
                if (bits == 32)
                    p[3] = alphaBits ? char(qAlpha(pixel)) : '\0';
            }
        }
        data.append(row);
    }
    // The mask has 1 bit per pixel whatever the colour depth, with the same 4-byte padding: 33
    // pixels take 8 bytes.
    const int maskBytes = (picture.width() + 31) / 32 * 4;
    for (int y = picture.height() - 1; y >= 0; --y) {
        QByteArray row(maskBytes, '\0');
        // Only alpha 0 sets a mask bit, so half-transparent pixels stay unmasked and rely on the
        // alpha channel. For x = 10 the bit is 0x20 in byte 1.
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) == 0)
                row[x / 8] = char(row[x / 8] | 0x80 >> (x % 8));
        data.append(row);
    }
    return data;
}

// A PNG entry is the complete PNG stream, without a bitmap header or a mask. The buffer writes
// straight into data.
QByteArray PngEntry(const QImage &picture)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return data;
}

// Lays out the 6-byte header, 16 directory bytes per entry, then the entries back to back. Each
// entry needs its size at the same index in sizes.
QByteArray IconFile(const QList<QByteArray> &entries, const QList<QSize> &sizes)
{
    QByteArray data;
    Put16(data, 0);
    Put16(data, 1);
    Put16(data, quint32(entries.size()));
    // The first entry follows the whole directory, at byte 38 for two entries; each later offset
    // adds the length of the entry before.
    quint32 offset = 6 + 16 * quint32(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        data.append(char(sizes[i].width() & 0xFF)).append(char(sizes[i].height() & 0xFF));
        data.append('\0').append('\0');
        Put16(data, 1);
        // The directory says 32 bits for every entry, even a 4-bit one, so the true depth stands
        // only in the bitmap's own header.
        Put16(data, 32);
        Put32(data, quint32(entries[i].size()));
        Put32(data, offset);
        offset += quint32(entries[i].size());
    }
    for (const QByteArray &entry : entries)
        data.append(entry);
    return data;
}

// At 8 bits or fewer, colours must not exceed 1 << bits. A row with alphaBits false needs
// translucent false too, as the mask can only show or hide a pixel.
struct BitmapCase
{
    const char *name;
    int width, height, bits, colours;
    bool translucent, alphaBits;
};

using IconBitmaps = testing::TestWithParam<BitmapCase>;

TEST_P(IconBitmaps, ReadBackPixelForPixel)
{
    const BitmapCase &c = GetParam();
    const QImage picture = TestPicture(c.width, c.height, c.colours, c.translucent);
    const QList<QImage> images =
        IconFileImages(IconFile({BitmapEntry(picture, c.bits, c.alphaBits)}, {picture.size()}));
    // Stops here on a wrong count, since images[0] on an empty list would be out of range.
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].format(), QImage::Format_ARGB32);
    EXPECT_EQ(images[0], ShownPixels(picture));
}

// The odd widths leave part-filled bytes and padding at the row ends, which the widths of 32 do
// not.
INSTANTIATE_TEST_SUITE_P(
    IconFile, IconBitmaps,
    testing::Values(BitmapCase{"TwoColours", 32, 32, 1, 2, false, true},
                    BitmapCase{"TwoColoursOddWidth", 13, 5, 1, 2, false, true},
                    BitmapCase{"SixteenColours", 32, 32, 4, 15, false, true},
                    BitmapCase{"SixteenColoursOddWidth", 5, 3, 4, 9, false, true},
                    BitmapCase{"OnePixel", 1, 1, 4, 1, false, true},
                    BitmapCase{"Palette256", 33, 17, 8, 200, false, true},
                    BitmapCase{"TrueColour", 7, 9, 24, 50, false, true},
                    BitmapCase{"AlphaChannel", 48, 48, 32, 60, true, true},
                    BitmapCase{"ThirtyTwoBitsWithTheMaskAlone", 9, 4, 32, 20, false, false}),
    TestRows::ByName);

// The program's kind of icon as Qt's own ICO reader sees it: this reader stands in for it.
TEST(IconFile, ReadsAsQtsImagePluginDoes)
{
    const QImage picture = TestPicture(32, 32, 15, false);
    const QByteArray file = IconFile({BitmapEntry(picture, 4)}, {picture.size()});
    // Naming the format picks Qt's ICO reader; without the plugin the image is null and there is
    // nothing to compare with.
    const QImage qt = QImage::fromData(file, "ICO");
    ASSERT_FALSE(qt.isNull()) << "Qt's ICO plugin is missing";
    const QList<QImage> images = IconFileImages(file);
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0], ShownPixels(qt));
}

TEST(IconFile, ReadsEveryEntryInOrderPngAmongThem)
{
    const QImage small = TestPicture(16, 16, 12, false);
    const QImage large = TestPicture(64, 64, 90, true);
    const QList<QImage> images = IconFileImages(
        IconFile({BitmapEntry(small, 4), PngEntry(large)}, {small.size(), large.size()}));
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0], ShownPixels(small));
    EXPECT_EQ(images[1], ShownPixels(large));
}

// Each row holds a function rather than bytes, so its file is built when the test runs. Lambdas
// without captures convert to the pointer.
struct DamagedCase
{
    const char *name;
    QByteArray (*file)();
};

// The same bytes yield one picture in the comparison with Qt's reader, so an empty list for an
// altered copy comes from the alteration. The entry is 740 bytes: 40 header, 60 palette, 512
// colour rows and 128 mask; the file is 762.
QByteArray GoodFile()
{
    const QImage picture = TestPicture(32, 32, 15, false);
    return IconFile({BitmapEntry(picture, 4)}, {picture.size()});
}

// The header's fields of the one entry, at the start of its bitmap.
constexpr int kBitmap = 6 + 16;

// Overwrites a field at offset at from the bitmap header's start, low byte first. The count of
// bytes must match the field's width, or its neighbour changes too: the depth at 14 takes 2, the
// width at 4 takes 4.
QByteArray WithHeaderField(int at, quint32 value, int bytes)
{
    QByteArray file = GoodFile();
    for (int i = 0; i < bytes; ++i)
        file[kBitmap + at + i] = char((value >> (8 * i)) & 0xFF);
    return file;
}

using DamagedIconFiles = testing::TestWithParam<DamagedCase>;

TEST_P(DamagedIconFiles, GiveNoPictures)
{
    EXPECT_TRUE(IconFileImages(GetParam().file()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    IconFile, DamagedIconFiles,
    testing::Values(
        DamagedCase{"Empty", [] { return QByteArray(); }},
        DamagedCase{"HeaderAlone", [] { return GoodFile().left(6); }},
        DamagedCase{"ACursorFile",
                    [] {
                        QByteArray file = GoodFile();
                        // Bytes 2 and 3 hold the file type, 1 for icons and 2 for cursors; the
                        // rest stays intact.
                        file[2] = 2;
                        return file;
                    }},
        DamagedCase{"CutShort", [] { return GoodFile().chopped(10); }},
        DamagedCase{"EntrySizeTooSmallForItsRows",
                    [] {
                        QByteArray file = GoodFile();
                        // The entry's length starts at byte 8 of its directory record. It drops
                        // from 740 to 100, which covers the header and palette but no rows; the
                        // upper two bytes are 0 already.
                        file[6 + 8] = char(100);
                        file[6 + 9] = 0;
                        return file;
                    }},
        DamagedCase{"OffsetPastTheEnd",
                    [] {
                        QByteArray file = GoodFile();
                        // This is the top byte of the entry's offset, which becomes 0x40000016 in
                        // a file of 762 bytes.
                        file[6 + 15] = char(0x40);
                        return file;
                    }},
        DamagedCase{"Compressed", [] { return WithHeaderField(16, 2, 4); }},
        DamagedCase{"SixteenBits", [] { return WithHeaderField(14, 16, 2); }},
        DamagedCase{"ZeroWidth", [] { return WithHeaderField(4, 0, 4); }},
        DamagedCase{"NegativeHeight", [] { return WithHeaderField(8, 0xFFFFFFC0u, 4); }},
        DamagedCase{"HugeWidth", [] { return WithHeaderField(4, 100000, 4); }},
        DamagedCase{"MorePaletteColoursThanBits", [] { return WithHeaderField(32, 17, 4); }},
        DamagedCase{"HeaderSizePastTheEnd", [] { return WithHeaderField(0, 0x7FFFFFFFu, 4); }}),
    TestRows::ByName);

TEST(IconFile, ADamagedEntryLeavesTheOthers)
{
    const QImage picture = TestPicture(16, 16, 12, false);
    // The broken entry comes first, so the reader has to go on past it to find the good one.
    QByteArray broken = BitmapEntry(picture, 4);
    broken[16] = 1; // run-length compressed
    const QList<QImage> images = IconFileImages(
        IconFile({broken, BitmapEntry(picture, 4)}, {picture.size(), picture.size()}));
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0], ShownPixels(picture));
}

TEST(IconFile, IconOfAFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("test.ico"));
    const QImage picture = TestPicture(32, 32, 15, false);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(IconFile({BitmapEntry(picture, 4)}, {picture.size()}));
    // Closing flushes the buffered bytes, so the file is complete before it is read by its path.
    file.close();

    const QIcon icon = IconFromFile(path);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    // Asks for the one stored size, so no scaling alters the pixels.
    EXPECT_EQ(ShownPixels(icon.pixmap(32, 32).toImage()), ShownPixels(picture));
    EXPECT_TRUE(IconFromFile(folder.filePath(QStringLiteral("missing.ico"))).isNull());
}

} // namespace
