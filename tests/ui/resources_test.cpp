#include "tests/support/gui_harness.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <cstring>

namespace {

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

void PrintTo(const Picture &row, std::ostream *out) { *out << row.name; }

class Pictures : public ::testing::TestWithParam<Picture>
{
};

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
    [](const auto &info) { return std::string(info.param.name); });

TEST(Glyphs, GroundsAreRedAndWhite)
{
    EXPECT_EQ(QImage(":/pictures/square_root.bmp").pixel(0, 26), qRgb(255, 0, 0));
    EXPECT_EQ(QImage(":/pictures/reciprocal.bmp").pixel(0, 23), qRgb(255, 255, 255));
    EXPECT_EQ(QImage(":/pictures/power.bmp").pixel(0, 28), qRgb(255, 255, 255));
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

} // namespace
