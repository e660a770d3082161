#pragma once

#include "platform/edit_history.h"
#include "platform/edit_window.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <string>

class QMenu;

// The single-line edit box. Texts cross to the program as UTF-8.
//
// It has no length limit, but Qt lays out and draws the whole text of a line edit on every
// change, some 40 bytes and a tenth of a microsecond per character. The box therefore keeps the
// text, the caret, the selection and the undo history itself, and gives the line edit below
// only what is shown: the whole of a short text, a window around the caret of a text longer than
// kLongText, moved along as the caret comes near its edge. Keys, the mouse, the input method,
// drops, the clipboard, the X primary selection and the context menu are taken here and act on
// the whole text as a plain line edit acts on its own; the line edit lays out, draws and finds
// the character under the mouse. QLineEdit's own text() and selection calls see just what is
// shown, and its setText() and clear() set the whole text anew; the calls of this class always
// mean the whole text (positions in UTF-16 code units).
class TEdit : public QLineEdit
{
public:
    static constexpr qsizetype kLongText = ::kLongText;
    static constexpr qsizetype kWindowReach = ::kWindowReach;

    explicit TEdit(QWidget *parent);

    std::string Text() const { return WholeText().toStdString(); }
    void SetText(const std::string &text) { SetWholeText(QString::fromStdString(text)); }
    QString WholeText() const { return whole_; }
    // The caret goes to the end, with nothing selected and no undo history, as after
    // QLineEdit::setText().
    void SetWholeText(const QString &text);
    void Clear() { SetWholeText({}); }

    qsizetype CaretPosition() const { return caret_; }
    void SetCaretPosition(qsizetype position);
    qsizetype SelStart() const { return std::min(anchor_, caret_); }
    qsizetype SelLength() const { return std::abs(anchor_ - caret_); }
    QString SelText() const { return whole_.mid(SelStart(), SelLength()); }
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
    bool CanUndo() const { return !isReadOnly() && history_.CanUndo(); }
    bool CanRedo() const { return !isReadOnly() && history_.CanRedo(); }
    void SetColor(const QColor &color);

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
    qsizetype Length() const { return whole_.size(); }
    bool HasSelection() const { return anchor_ != caret_; }

    // The plain line edit's steps of editing, on the whole text; Present() shows what they did.
    void Move(qsizetype position, bool mark);
    void SelectWord(qsizetype position);
    // Selects length code units from start, or back from it where length is negative.
    void Select(qsizetype start, qsizetype length);
    void Replace(qsizetype position, qsizetype removed, const QString &inserted);
    void RemoveSelectedText();
    void InsertAtCaret(const QString &text);
    void Insert(const QString &text);
    void Backspace();
    void Del();
    void Paste(QClipboard::Mode mode);
    void CopyTo(QClipboard::Mode mode) const;
    void OfferToPrimary() const;
    void ApplyStep(const EditHistory::Step &step);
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

    QString whole_;
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
    EditHistory history_;
    // The part of the whole text that the line edit holds, and whether it holds it as it is.
    TextWindow shown_;
    // The window that the line edit holds as its text, what Replace() does to shown_ aside.
    TextWindow laidOut_{-1, -1};
    // Whether that window reached the text's end then.
    bool laidOutToEnd_ = false;
    bool shownStale_ = false;
    bool presenting_ = false;
    bool presentQueued_ = false;
    int handlingEvents_ = 0;
    // The input method's text being composed, drawn by the line edit at the caret.
    QString preedit_;
    // Left and Right with a selection: the Windows keys move from the caret, the others go to
    // the selection's end.
    bool windowsKeys_ = false;
    QPoint pressedAt_;
    // A press soon after a double click selects the whole text.
    QElapsedTimer sinceDoubleClick_;
    QPoint doubleClickAt_;
    bool shownOnce_ = false;
    bool selectionShown_ = false;
    bool settingPalette_ = false;
};
