/*
 * Turns the images of an icon file into a QIcon. IconFromFile loads the bytes, IconFileImages
 * walks the directory, and the first bytes of an entry decide whether Qt's PNG reader or
 * ReadBitmap decodes it. The reads of Reader check no bounds, so ranges are tested before them,
 * with Has or against the end of the entry. An entry that cannot be decoded is left out and the
 * others still count.
 */
#include "platform/icon_file.h"

#include <QFile>
#include <QPixmap>
#include <QtEndian>

#include <cstdint>

namespace {

// Keeps a bitmap decoded here to 1024 * 1024 pixels of 4 bytes, 4 MiB.
constexpr int kLargestSide = 1024;

// Refers to the bytes without copying them, so the array must outlive the reader.
class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : data_(data)
    {}

    bool Has(qint64 offset, qint64 length) const
    {
        // The length is subtracted, not added, so the sum cannot overflow. A length beyond the
        // data makes the right side negative and the test fails.
        return offset >= 0 && length >= 0 && offset <= data_.size() - length;
    }
    std::uint8_t Byte(qint64 offset) const
    {
        return static_cast<std::uint8_t>(data_[static_cast<qsizetype>(offset)]);
    }
    std::uint32_t Read16(qint64 offset) const
    {
        // Reading through a byte pointer works at unaligned offsets and gives the same value on a
        // big-endian machine.
        return qFromLittleEndian<quint16>(data_.constData() + offset);
    }
    std::uint32_t Read32(qint64 offset) const
    {
        return qFromLittleEndian<quint32>(data_.constData() + offset);
    }
    QByteArray Part(qint64 offset, qint64 length) const
    {
        return data_.mid(static_cast<qsizetype>(offset), static_cast<qsizetype>(length));
    }

private:
    const QByteArray &data_;
};

// One bitmap entry: a BITMAPINFOHEADER, the palette, the colour rows and the 1-bit mask rows,
// both bottom-up and padded to 32 bits.
QImage ReadBitmap(const Reader &file, qint64 at, qint64 end)
{
    if (!file.Has(at, 40))
        return {};
    const std::uint32_t headerSize = file.Read32(at);
    const auto width = static_cast<std::int32_t>(file.Read32(at + 4));
    // The header's height counts the colour rows and the mask rows.
    const auto height = static_cast<std::int32_t>(file.Read32(at + 8)) / 2;
    const std::uint32_t bits = file.Read16(at + 14);
    const std::uint32_t compression = file.Read32(at + 16);
    const std::uint32_t coloursUsed = file.Read32(at + 32);
    // A stored height of 64 has become 32 here. A negative one, which marks rows stored top-down,
    // is below 1 and refused.
    if (headerSize < 40 || width < 1 || height < 1 || width > kLargestSide ||
        height > kLargestSide || compression != 0)
        return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return {};

    const qint64 paletteAt = at + headerSize;
    qint64 colours = 0;
    if (bits <= 8) {
        // A count of 0 means the full palette, 16 colours at 4 bits.
        colours = coloursUsed != 0 ? coloursUsed : 1u << bits;
        if (colours > (1 << bits))
            return {};
    }
    const qint64 pixelsAt = paletteAt + 4 * colours;
    // Rounds up to whole 32-bit units: 17 pixels of 4 bits are 68 bits, which take 12 bytes.
    const qint64 rowBytes = (qint64(width) * bits + 31) / 32 * 4;
    const qint64 maskAt = pixelsAt + rowBytes * height;
    const qint64 maskRowBytes = (qint64(width) + 31) / 32 * 4;
    const bool hasMask = maskAt + maskRowBytes * height <= end;
    // Past this check the palette, the colour rows and any mask rows lie before end, which the
    // reads below depend on. Only a 32-bit image may do without a mask.
    if (maskAt > end || (!hasMask && bits != 32))
        return {};

    auto paletteColour = [&](std::uint32_t index) -> QRgb {
        // A pixel may name a colour beyond a short palette; it becomes black instead of being
        // looked up in the colour rows.
        if (index >= colours)
            return qRgb(0, 0, 0);
        const qint64 entry = paletteAt + 4 * index;
        return qRgb(file.Byte(entry + 2), file.Byte(entry + 1), file.Byte(entry));
    };
    bool alphaChannel = false;
    if (bits == 32) {
        // One alpha byte other than 0 is enough to use the channel. If all are 0 the image would
        // vanish, so it is taken as opaque and the mask decides.
        for (qint64 i = 0; i < qint64(width) * height && !alphaChannel; ++i)
            alphaChannel = file.Byte(pixelsAt + 4 * i + 3) != 0;
    }

    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const qint64 row = pixelsAt + rowBytes * (height - 1 - y);
        const qint64 maskRow = maskAt + maskRowBytes * (height - 1 - y);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb pixel = 0;
            if (bits <= 8) {
                // The leftmost pixel is in the highest bits. At 4 bits, x 3 starts at bit 12, so
                // byte 1 is shifted by 0 and gives its low half.
                const qint64 bit = qint64(x) * bits;
                const std::uint32_t byte = file.Byte(row + bit / 8);
                const std::uint32_t shift = 8 - bits - static_cast<std::uint32_t>(bit % 8);
                pixel = paletteColour((byte >> shift) & ((1u << bits) - 1));
            } else if (bits == 24) {
                const qint64 p = row + 3 * qint64(x);
                pixel = qRgb(file.Byte(p + 2), file.Byte(p + 1), file.Byte(p));
            } else {
                const qint64 p = row + 4 * qint64(x);
                pixel = qRgba(file.Byte(p + 2), file.Byte(p + 1), file.Byte(p),
                              alphaChannel ? file.Byte(p + 3) : 255);
            }
            // A set bit makes the pixel transparent: x 10 tests 0x20 in byte 1 of the row. An
            // alpha channel overrules the mask.
            const bool masked =
                !alphaChannel && hasMask && (file.Byte(maskRow + x / 8) & (0x80 >> (x % 8))) != 0;
            line[x] = masked || qAlpha(pixel) == 0 ? 0 : pixel;
        }
    }
    return image;
}

} // namespace

QList<QImage> IconFileImages(const QByteArray &data)
{
    const Reader file(data);
    QList<QImage> images;
    if (!file.Has(0, 6) || file.Read16(0) != 0 || file.Read16(2) != 1)
        return images;
    const std::uint32_t count = file.Read16(4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const qint64 entry = 6 + 16 * qint64(i);
        // A directory that is cut short ends the walk but keeps the images found so far, whereas a
        // bad data range loses only its own entry.
        if (!file.Has(entry, 16))
            break;
        const qint64 size = file.Read32(entry + 8);
        const qint64 at = file.Read32(entry + 12);
        if (!file.Has(at, size))
            continue;
        static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
        QImage image = file.Part(at, 8) == pngSignature
                           ? QImage::fromData(file.Part(at, size), "PNG")
                                 .convertToFormat(QImage::Format_ARGB32)
                           : ReadBitmap(file, at, at + size);
        if (!image.isNull())
            images.push_back(std::move(image));
    }
    return images;
}

QIcon IconFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QIcon icon;
    // The images own their pixels, so the file's bytes may go once the list is made. QPixmap needs
    // the GUI application object to exist. Without images the icon stays null, as when the file
    // does not open.
    for (const QImage &image : IconFileImages(file.readAll()))
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}
