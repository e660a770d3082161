#include "platform/look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

void ApplyClassicLook()
{
    // One family stands in for "MS Sans Serif", so that only its files are mapped: Liberation
    // Sans (metric-compatible with Arial, with Cyrillic), or DejaVu Sans on a machine without
    // it. Text with no font of its own (the menu bar, the boxes) takes the same family at the
    // platform's size. The installed families are listed rather than asked for by name, which
    // would first run the family through fontconfig's substitution rules.
    const QString standIn =
        QFontDatabase::families().contains(QStringLiteral("Liberation Sans"), Qt::CaseInsensitive)
            ? QStringLiteral("Liberation Sans")
            : QStringLiteral("DejaVu Sans");
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), standIn);
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("MS Sans Serif")});
    QApplication::setFont(font);
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    QApplication::setPalette(QApplication::style()->standardPalette());
}

namespace Colors {
QColor clBtnFace() { return QApplication::palette().color(QPalette::Button); }
QColor clWindow() { return QApplication::palette().color(QPalette::Base); }
QColor clWindowText() { return QApplication::palette().color(QPalette::Text); }
// The text of an active title bar: black, as on current Windows desktops.
QColor clCaptionText() { return QColor(0, 0, 0); }
} // namespace Colors

QFont SansSerifFont(int pixelHeight, FontStyle style)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelHeight);
    font.setBold(style == FontStyle::Bold);
    font.setItalic(style == FontStyle::Italic);
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}
