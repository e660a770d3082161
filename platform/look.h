#pragma once

#include <QColor>
#include <QFont>

// The classic look: raised and sunken faces, named colours and the "MS Sans Serif" font.

// The Windows style of Qt (raised keys, focus frames, the pressed caption shift) and a
// sans-serif with Cyrillic standing in for "MS Sans Serif".
void ApplyClassicLook();

namespace Colors {
inline const QColor clBlack{0, 0, 0};
inline const QColor clNavy{0, 0, 128};
inline const QColor clRed{255, 0, 0};
inline const QColor clBlue{0, 0, 255};
inline const QColor clTeal{0, 128, 128};
inline const QColor clOlive{128, 128, 0};
inline const QColor clSkyBlue{166, 202, 240};
inline const QColor clMoneyGreen{192, 220, 192};
// System colours, from the palette of the look in force.
QColor clBtnFace();
QColor clWindow();
QColor clWindowText();
QColor clCaptionText();
} // namespace Colors

enum class FontStyle
{
    Regular,
    Bold,
    Italic
};

// "MS Sans Serif" at a character height in pixels.
QFont SansSerifFont(int pixelHeight, FontStyle style);
