#pragma once

#include "platform/entry/edit_model.h"
#include "platform/entry/edit_window.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPoint>
#include <QString>

#include <string>

class QMenu;

// The single-line edit box. Texts cross to the program as UTF-8.
//
// It has no length limit, but Qt lays out and draws the whole text of a line edit on every
// change, some 40 bytes and a tenth of a microsecond per character. The box therefore keeps the
// text, the caret, the selection and the undo history in an EditModel of its own, and gives the
// line edit below only what is shown: the whole of a short text, a window around the caret of a
// text longer than kLongText, moved along as the caret comes near its edge. The box is the
// model's adapter: keys, the mouse, the input method, drops, the clipboard, the X primary
// selection and the context menu become the model's edits of the whole text, as a plain line
// edit acts on its own; the line edit lays out, draws and finds the character under the mouse,
// and what Qt changes in it by itself goes back into the model. QLineEdit's own text() and
// selection calls see just what is shown, and its setText() and clear() set the whole text
// anew; the calls of this class always mean the whole text (positions in UTF-16 code units).
class TEdit : public QLineEdit
{
public:
    static constexpr qsizetype kLongText = ::kLongText;
    static constexpr qsizetype kWindowReach = ::kWindowReach;

    explicit TEdit(QWidget *parent);

    std::string Text() const { return WholeText().toStdString(); }
    void SetText(const std::string &text) { SetWholeText(QString::fromStdString(text)); }
    const QString &WholeText() const { return model_.Text(); }
    // The caret goes to the end, with nothing selected and no undo history, as after
    // QLineEdit::setText().
    void SetWholeText(const QString &text);
    void Clear() { SetWholeText({}); }
    // The text, caret, selection and history that the box shows.
    const EditModel &Model() const { return model_; }

    qsizetype CaretPosition() const { return model_.Caret(); }
    void SetCaretPosition(qsizetype position);
    qsizetype SelStart() const { return model_.SelStart(); }
    qsizetype SelLength() const { return model_.SelLength(); }
    QString SelText() const { return model_.SelText(); }
    // Selects from anchor to caret; the caret ends at caret, as with the keyboard.
    void SetSelection(qsizetype anchor, qsizetype caret);
    void SelectAll();

    // The selection to the system clipboard, and the clipboard's plain text in place of the
    // selection; both change nothing where there is nothing to move.
    void CopyToClipboard();
    void PasteFromClipboard();
    void CutToClipboard();
    void DeleteSelection();
    // Undo and redo one step of the typing, deleting, pasting and cutting, as the line edit's
    // keys and context menu do.
    void Undo();
    void Redo();
    bool CanUndo() const { return !isReadOnly() && model_.CanUndo(); }
    bool CanRedo() const { return !isReadOnly() && model_.CanRedo(); }
    void SetColor(const QColor &color);

    // The caret is being put at places for their x alone, which no screen reader is to hear.
    bool CaretIsProbed() const { return probing_; }

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    qsizetype Length() const { return model_.Length(); }
    bool HasSelection() const { return model_.HasSelection(); }

    // Every change of the whole text, as the model reports it: the window shown follows it.
    void OnTextChange(const TextChange &change);
    // A move of the caret ends what the input method composes first.
    void MoveCaret(qsizetype position, bool mark);
    void Paste(QClipboard::Mode mode);
    void CopyTo(QClipboard::Mode mode) const;
    void OfferToPrimary() const;
    // A key as the line edit takes it; false for a key that it leaves to others.
    bool RunKey(QKeyEvent *event);
    void CommitPreedit();

    // The position in the whole text of the character boundary under a point of the field.
    qsizetype PositionAt(const QPointF &point);
    bool OnPreedit(const QPointF &point);
    // Shows the text, caret and selection in the line edit: a window of a long text, made anew
    // when the caret comes near its edge, and nothing set again that the line edit already has.
    void Present();
    void PresentSoon();
    // Where the shown text stands on the screen before its window is made anew: a position of
    // the whole text and the x of the line edit's caret rectangle there.
    struct ViewMark
    {
        bool valid = false;
        // At the caret the line edit showed, the texts agreeing up to it.
        bool atCaret = false;
        qsizetype position = 0;
        int x = 0;
    };
    ViewMark MarkView();
    // Scrolls the line edit's new window so that the text stays where the mark saw it, and the
    // next paint scrolls to the caret as a plain line edit holding the whole text would.
    void KeepView(const ViewMark &mark);
    // The new window scrolled so that the marked position stands where it stood, or, where
    // the window holds nothing that was shown, so that the caret goes to the side it left to.
    void BringTextBack(const ViewMark &mark);
    // The line edit's caret rectangle's x at a position of what it holds, without a signal.
    int CaretXAt(int shownPosition);
    // Runs the line edit's paint-time scrolling with its caret at a position, off the screen.
    void ScrollTo(int shownPosition);
    // The line edit's text area, where its scrolling keeps the caret.
    QRect TextArea() const;
    // The line edit's own setText(), clear() and selection calls, and what Qt itself does to it
    // (a selection on focus, the caret of a drag), are taken over into the whole text.
    void TakeShownText();
    void TakeShownSelection();

    void RouteMenuActions(QMenu *menu);
    // The selection stays while the field lacks the focus, drawn only while it has it.
    void ShowSelection(bool shown);
    // The font hinted in full, so that glyph advances are whole pixels.
    void LayOutInWholePixels();

    EditModel model_;
    // The part of the whole text that the line edit holds, and whether it holds it as it is.
    TextWindow shown_;
    // The window that the line edit holds as its text, whatever has become of shown_ since.
    TextWindow laidOut_{-1, -1};
    // Whether that window reached the text's end then.
    bool laidOutToEnd_ = false;
    bool shownStale_ = false;
    // The caret is being put at places for their x alone: a screen reader hears none of it.
    bool probing_ = false;
    // Qt's own change of the line edit is being taken into the model, which has the window.
    bool mirroring_ = false;
    bool presenting_ = false;
    bool presentQueued_ = false;
    // The input method's text being composed, drawn by the line edit at the caret.
    QString preedit_;
    QPoint pressedAt_;
    // A press soon after a double click selects the whole text.
    QElapsedTimer sinceDoubleClick_;
    QPoint doubleClickAt_;
    bool shownOnce_ = false;
    bool selectionShown_ = false;
    bool settingPalette_ = false;
};
