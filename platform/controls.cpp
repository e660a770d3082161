/*
 * Draws and drives a push button with a glyph or caption, a passive picture area and a multi-line
 * text field on top of Qt's widgets. The glyph and picture setters store state and ask for a
 * repaint, and the paint handlers draw from it later. Clicks by mouse or Enter meet in Qt's
 * clicked signal, which hands OnClick to Dispatch. A picture given as a path is read at first use.
 * The text field takes and returns its content as a list of lines.
 */
#include "platform/controls.h"

#include "platform/bitmap_file.h"
#include "platform/dispatch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

TBitBtn::TBitBtn(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    // OnClick is looked up at the time of the click, so it may be set or replaced after
    // construction.
    QObject::connect(this, &QPushButton::clicked, this, [this] { Dispatch(OnClick); });
}

// The bottom-left pixel's colour marks the transparent parts: every pixel equal to it, alpha
// included, is cleared. A null glyph brings the caption back.
void TBitBtn::SetGlyph(const QImage &glyph)
{
    QImage image = glyph.convertToFormat(QImage::Format_ARGB32);
    if (!image.isNull()) {
        const QRgb transparent = image.pixel(0, image.height() - 1);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] == transparent)
                    line[x] = qRgba(0, 0, 0, 0);
        }
    }
    glyph_ = image;
    update();
}

void TBitBtn::SetFontColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::ButtonText, color);
    setPalette(palette);
}

void TBitBtn::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (isDown()) {
        // Held down, the face is flat and framed in the button-shadow colour (the classic
        // look's Dark role), where the style would sink it.
        painter.fillRect(option.rect, option.palette.button());
        painter.setPen(option.palette.color(QPalette::Dark));
        // An outline one pixel wide reaches one pixel past its rectangle's size, so without the -1
        // the right and bottom edges would be clipped.
        painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
    } else {
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
    }
    // The caption or the glyph moves one pixel right and down while held.
    const int shiftX =
        isDown() ? style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this) : 0;
    const int shiftY =
        isDown() ? style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this) : 0;
    if (glyph_.isNull()) {
        QStyleOptionButton label = option;
        // The rectangle below is already shifted; with these flags left on, the style could shift
        // the caption a second time.
        label.state &= ~(QStyle::State_Sunken | QStyle::State_On);
        label.rect = style()
                         ->subElementRect(QStyle::SE_PushButtonContents, &option, this)
                         .translated(shiftX, shiftY);
        painter.drawControl(QStyle::CE_PushButtonLabel, label);
    } else {
        // Centred, the larger half of an odd gap on the left and top.
        const int x = (width() - glyph_.width() + 1) / 2 + shiftX;
        // With a height of 25 and a glyph of 16 the gap is 9: (9 + 1) / 2 = 5 pixels above, 4
        // below.
        const int y = (height() - glyph_.height() + 1) / 2 + shiftY;
        painter.drawImage(x, y, glyph_);
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies the shared base part only, so the option keeps its own type as a focus rectangle.
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void TBitBtn::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Holding Enter clicks once; the repeats are still accepted, so they go no further.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        focusNextPrevChild(true);
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusNextPrevChild(false);
        event->accept();
        return;
    default:
        QPushButton::keyPressEvent(event);
    }
}

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TImage::SetPicture(const QPixmap &picture)
{
    picture_ = picture;
    pictureFile_.clear();
    update();
}

void TImage::SetPictureFile(const QString &path)
{
    picture_ = QPixmap();
    pictureFile_ = path;
    update();
}

// Loads a pending file and forgets its path even when reading fails: a missing file gives a null
// picture, with no new attempt at each repaint.
const QPixmap &TImage::Picture() const
{
    if (!pictureFile_.isEmpty()) {
        picture_ = QPixmap::fromImage(BitmapFileImage(pictureFile_));
        pictureFile_.clear();
    }
    return picture_;
}

void TImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, Picture());
}

TMemo::TMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void TMemo::SetReadOnly(bool readOnly)
{
    setReadOnly(readOnly);
    // Must follow setReadOnly, which sets interaction flags itself and would drop keyboard
    // selection.
    if (readOnly)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TMemo::SetLines(const QStringList &lines)
{
    setPlainText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

QStringList TMemo::Lines() const
{
    QStringList lines = toPlainText().split(QLatin1Char('\n'));
    // Drops one break at most, so "a\n\n" gives "a" and an empty line, and an empty text gives no
    // lines.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the break after the last line
    return lines;
}

void TMemo::SetColors(const QColor &text, const QColor &background)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, background);
    setPalette(palette);
}
