#pragma once

#include <QByteArray>

// Little-endian fields appended to a file being built, as the Windows bitmap and icon formats
// store them.
inline void Put16(QByteArray &data, quint32 value)
{
    data.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

inline void Put32(QByteArray &data, quint32 value)
{
    Put16(data, value & 0xFFFF);
    Put16(data, value >> 16);
}
