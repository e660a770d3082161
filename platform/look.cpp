#include "platform/look.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

void ApplyClassicLook()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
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
