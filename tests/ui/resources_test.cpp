#include "tests/support/gui_harness.h"
#include "tests/support/shown_pixels.h"

#include "platform/bitmap_file.h"
#include "platform/icon_file.h"
#include "tests/support/named_rows.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QRect>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using TestRows::PrintTo;

QByteArray Resource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 Read32(const QByteArray &data, int at)
{
    quint32 value = 0;
    std::memcpy(&value, data.constData() + at, 4);
    return value;
}

quint16 Read16(const QByteArray &data, int at)
{
    quint16 value = 0;
    std::memcpy(&value, data.constData() + at, 2);
    return value;
}

struct Picture
{
    const char *name;
    QString path;
    int width, height;
    bool twoColours; // a key glyph: its sign and its ground
};

using Pictures = ::testing::TestWithParam<Picture>;

// Uncompressed device-independent bitmaps of 24 bits per pixel, at their pixel sizes.
TEST_P(Pictures, AreUncompressed24BitBitmapsOfTheirSize)
{
    const Picture &row = GetParam();
    const QByteArray data = Resource(row.path);
    ASSERT_GT(data.size(), 54);
    EXPECT_EQ(data.left(2), QByteArray("BM"));
    EXPECT_EQ(static_cast<int>(Read32(data, 18)), row.width);
    EXPECT_EQ(static_cast<int>(Read32(data, 22)), row.height);
    EXPECT_EQ(Read16(data, 28), 24);
    EXPECT_EQ(Read32(data, 30), 0u) << "compressed";
    const int rowBytes = (row.width * 3 + 3) / 4 * 4;
    EXPECT_EQ(data.size(), static_cast<qsizetype>(Read32(data, 10) + rowBytes * row.height));
    if (!row.twoColours)
        return;
    // The ground stands in the bottom-left pixel and never occurs in the near-black sign.
    const QImage image(row.path);
    const QRgb ground = image.pixel(0, image.height() - 1);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    EXPECT_EQ(colours, (QSet<QRgb>{ground, qRgb(4, 4, 4)}));
}

INSTANTIATE_TEST_SUITE_P(
    Resources, Pictures,
    ::testing::Values(Picture{"Background", ":/pictures/background.bmp", 665, 443, false},
                      Picture{"Help", ":/pictures/help.bmp", 500, 333, false},
                      Picture{"About", ":/pictures/about.bmp", 600, 400, false},
                      Picture{"SquareRoot", ":/pictures/square_root.bmp", 24, 27, true},
                      Picture{"Reciprocal", ":/pictures/reciprocal.bmp", 22, 24, true},
                      Picture{"Power", ":/pictures/power.bmp", 36, 29, true}),
    TestRows::ByName);

TEST(Glyphs, GroundsAreRedAndWhite)
{
    EXPECT_EQ(QImage(":/pictures/square_root.bmp").pixel(0, 26), qRgb(255, 0, 0));
    EXPECT_EQ(QImage(":/pictures/reciprocal.bmp").pixel(0, 23), qRgb(255, 255, 255));
    EXPECT_EQ(QImage(":/pictures/power.bmp").pixel(0, 28), qRgb(255, 255, 255));
}

// The box of a glyph's sign pixels within some rows and columns.
QRect SignBox(const QImage &glyph, const QRect &within)
{
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (glyph.pixel(x, y) == qRgb(4, 4, 4))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The letters stand clean beside the keys' 16-pixel captions: the x under the bar at least 9
// pixels high, the 1 above it as tall or a little taller, both centred on the bar.
TEST(Glyphs, ReciprocalHasANinePixelXUnderItsBarAndAOneInProportion)
{
    const QImage glyph(QStringLiteral(":/pictures/reciprocal.bmp"));
    ASSERT_FALSE(glyph.isNull());
    int barRow = -1, barWidth = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        const QRect row = SignBox(glyph, QRect(0, y, glyph.width(), 1));
        if (row.isValid() && row.width() > barWidth) {
            barWidth = row.width();
            barRow = y;
        }
    }
    ASSERT_GE(barRow, 0);
    const QRect bar = SignBox(glyph, QRect(0, barRow, glyph.width(), 1));
    int below = barRow;
    while (below + 1 < glyph.height() &&
           SignBox(glyph, QRect(0, below + 1, glyph.width(), 1)).width() == barWidth)
        ++below; // a bar of more than one row
    int above = barRow;
    while (above > 0 && SignBox(glyph, QRect(0, above - 1, glyph.width(), 1)).width() == barWidth)
        --above;
    const QRect x = SignBox(glyph, QRect(0, below + 1, glyph.width(), glyph.height() - below - 1));
    const QRect one = SignBox(glyph, QRect(0, 0, glyph.width(), above));
    ASSERT_TRUE(x.isValid() && one.isValid());
    EXPECT_GE(x.height(), 9);
    EXPECT_GE(one.height(), x.height());
    EXPECT_LE(one.height(), x.height() * 3 / 2);
    EXPECT_LE(std::abs(x.center().x() - bar.center().x()), 1);
    EXPECT_LE(std::abs(one.center().x() - bar.center().x()), 1);
    EXPECT_GT(bar.width(), x.width());
}

// A 14-pixel x, and beside it a smaller y raised above the x's middle.
TEST(Glyphs, PowerHasAFourteenPixelXAndASmallerRaisedY)
{
    const QImage glyph(QStringLiteral(":/pictures/power.bmp"));
    ASSERT_FALSE(glyph.isNull());
    const QRect all = SignBox(glyph, glyph.rect());
    // The two letters, apart: the first column without a sign pixel after the x.
    int gap = all.left();
    while (gap <= all.right() && SignBox(glyph, QRect(gap, 0, 1, glyph.height())).isValid())
        ++gap;
    ASSERT_LT(gap, all.right()) << "the x and the y touch";
    const QRect x = SignBox(glyph, QRect(0, 0, gap, glyph.height()));
    const QRect y = SignBox(glyph, QRect(gap, 0, glyph.width() - gap, glyph.height()));
    EXPECT_GE(x.height(), 14);
    EXPECT_LT(y.height(), x.height());
    EXPECT_GE(y.height() * 2, x.height()) << "the y in proportion to the x";
    EXPECT_LT(y.top(), x.top());
    EXPECT_LT(y.bottom(), x.center().y());
}

// One 32 x 32 image with a 16-colour palette and a transparency mask; in the window icon
// every black pixel is transparent.
TEST(Icons, AreSixteenColourIconsWithAMask)
{
    for (const char *path : {":/icons/window.ico", ":/icons/mainicon.ico"}) {
        const QByteArray data = Resource(QString::fromLatin1(path));
        ASSERT_GT(data.size(), 22 + 40) << path;
        EXPECT_EQ(Read16(data, 2), 1) << "an icon";
        EXPECT_EQ(Read16(data, 4), 1) << "one image";
        EXPECT_EQ(static_cast<unsigned char>(data[6]), 32);
        EXPECT_EQ(static_cast<unsigned char>(data[7]), 32);
        EXPECT_EQ(static_cast<unsigned char>(data[8]), 16) << "16 colours";
        EXPECT_EQ(Read16(data, 22 + 14), 4) << "4 bits per pixel";
        EXPECT_EQ(Read32(data, 22 + 8), 64u) << "image and mask, each 32 rows";
    }
    const QImage window = QIcon(":/icons/window.ico").pixmap(32, 32).toImage();
    int transparent = 0, red = 0, green = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = window.pixel(x, y);
            transparent += qAlpha(pixel) == 0;
            red += qAlpha(pixel) == 255 && pixel == qRgb(255, 0, 0);
            green += qAlpha(pixel) == 255 && pixel == qRgb(0, 255, 0);
            if (qAlpha(pixel) == 255) {
                EXPECT_NE(pixel, qRgb(0, 0, 0)) << "black must be transparent";
            }
        }
    EXPECT_GT(transparent, 500);
    EXPECT_GT(red, 40);
    EXPECT_GT(green, 20);
}

// The program reads its icons itself; Qt's ICO plugin would show every pixel the same.
TEST(Icons, ReadAsQtsImagePluginReadsThem)
{
    for (const char *path : {":/icons/window.ico", ":/icons/mainicon.ico"}) {
        const QImage qt(QString::fromLatin1(path));
        ASSERT_FALSE(qt.isNull()) << path;
        const QList<QImage> images = IconFileImages(Resource(QString::fromLatin1(path)));
        ASSERT_EQ(images.size(), 1) << path;
        EXPECT_EQ(images[0], ShownPixels(qt)) << path;
        const QIcon icon = IconFromFile(QString::fromLatin1(path));
        EXPECT_EQ(ShownPixels(icon.pixmap(32, 32).toImage()), ShownPixels(qt)) << path;
    }
}

// The program reads its pictures itself, the compressed ones too; Qt's reader sees the same.
TEST(Pictures, ReadAsQtsReaderReadsThem)
{
    for (const char *path :
         {":/pictures/background.bmp", ":/pictures/square_root.bmp", ":/pictures/reciprocal.bmp",
          ":/pictures/power.bmp", ":/pictures/help.bmp", ":/pictures/about.bmp"}) {
        const QImage qt(QString::fromLatin1(path));
        ASSERT_FALSE(qt.isNull()) << path;
        EXPECT_EQ(BitmapFileImage(QString::fromLatin1(path)), qt) << path;
    }
}

} // namespace
