#include "platform/bitmap_file.h"

#include <QFile>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::int64_t kLargestSide = 32767;

std::uint32_t Read16(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.data() + at);
}

std::uint32_t Read32(QByteArrayView data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.data() + at);
}

// An uncompressed 24-bit bitmap: a file header, an information header of at least 40 bytes and
// rows of blue, green and red bytes padded to 32 bits, bottom-up unless the height is negative.
QImage TrueColourBitmap(QByteArrayView file)
{
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M')
        return {};
    const std::int64_t pixelsAt = Read32(file, 10);
    const std::uint32_t headerSize = Read32(file, 14);
    const std::int64_t width = static_cast<std::int32_t>(Read32(file, 18));
    const std::int64_t signedHeight = static_cast<std::int32_t>(Read32(file, 22));
    const std::int64_t height = std::llabs(signedHeight);
    if (headerSize < 40 || Read16(file, 26) != 1 || Read16(file, 28) != 24 ||
        Read32(file, 30) != 0 || width < 1 || width > kLargestSide || height < 1 ||
        height > kLargestSide)
        return {};
    const std::int64_t rowBytes = (width * 3 + 3) / 4 * 4;
    if (pixelsAt < 14 + headerSize || pixelsAt + rowBytes * height > file.size())
        return {};

    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(file.data());
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t *source =
            bytes + pixelsAt + rowBytes * (signedHeight > 0 ? height - 1 - y : y);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(static_cast<int>(y)));
        std::int64_t x = 0;
        // Four pixels from three little-endian words: fewer loads than three bytes each.
        for (; x + 4 <= width; x += 4, source += 12) {
            const quint32 a = qFromLittleEndian<quint32>(source);
            const quint32 b = qFromLittleEndian<quint32>(source + 4);
            const quint32 c = qFromLittleEndian<quint32>(source + 8);
            line[x] = 0xFF000000u | (a & 0xFFFFFFu);
            line[x + 1] = 0xFF000000u | a >> 24 | (b & 0xFFFFu) << 8;
            line[x + 2] = 0xFF000000u | b >> 16 | (c & 0xFFu) << 16;
            line[x + 3] = 0xFF000000u | c >> 8;
        }
        for (; x < width; ++x, source += 3)
            line[x] = qRgb(source[2], source[1], source[0]);
    }
    return image;
}

} // namespace

QImage BitmapImage(QByteArrayView file)
{
    QImage image = TrueColourBitmap(file);
    if (image.isNull())
        image = QImage::fromData(file);
    return image;
}

QImage BitmapFileImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A resource compiled in uncompressed, or a file on disk, is read where it lies.
    if (const uchar *mapped = file.map(0, file.size()))
        return BitmapImage(QByteArrayView(mapped, file.size()));
    return BitmapImage(file.readAll());
}
