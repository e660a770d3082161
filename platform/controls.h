#pragma once

#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <string>

// A push button with a caption or a glyph. Space and Enter press it; the arrow keys move the
// focus along the tab order. The click handler runs through the dispatch.
class TBitBtn : public QPushButton
{
public:
    explicit TBitBtn(QWidget *parent);

    // The glyph's bottom-left pixel names its transparent colour: every pixel of exactly
    // that colour shows the button face.
    void SetGlyph(const QImage &glyph);
    const QImage &Glyph() const { return glyph_; }
    void SetFontColor(const QColor &color);

    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage glyph_;
};

// A picture drawn at its natural size from the control's top-left corner, cut to the
// control: no stretching, no centring.
class TImage : public QWidget
{
public:
    explicit TImage(QWidget *parent);
    void SetPicture(const QPixmap &picture);
    // The picture of a file or resource, decoded only when it is first painted or asked for:
    // a window made hidden holds no decoded picture until it is shown.
    void SetPictureFile(const QString &path);
    const QPixmap &Picture() const;
    bool PictureDecoded() const { return pictureFile_.isEmpty(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    mutable QPixmap picture_;
    mutable QString pictureFile_;
};

// The multi-line edit box: word wrap, no scroll bars (it still scrolls to the caret), Tab
// moves on to the next control.
class TMemo : public QPlainTextEdit
{
public:
    explicit TMemo(QWidget *parent);
    // Read-only keeps the caret and selection, so text can still be copied.
    void SetReadOnly(bool readOnly);
    // Lines, each followed by a line break.
    void SetLines(const QStringList &lines);
    QStringList Lines() const;
    void SetColors(const QColor &text, const QColor &background);
};
