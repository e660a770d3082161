#pragma once

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPoint>
#include <QString>

#include <string>

class QMenu;

// The single-line edit box. Texts cross to the program as UTF-8.
//
// It has no length limit, but Qt lays out and draws the whole text of a line edit on every
// change, some 40 bytes and a tenth of a microsecond per character. A text longer than
// kLongText is therefore held here, and the line edit below shows only a window of it around
// the caret, moved along as the caret comes near its edge. The keys, the mouse, the clipboard
// and the context menu act on the whole text. QLineEdit's own text(), setText() and selection
// calls see just the window of such a text; use the calls of this class, which always mean
// the whole text (positions in UTF-16 code units).
class TEdit : public QLineEdit
{
public:
    static constexpr qsizetype kLongText = 8192;
    // The window reaches this far on either side of the caret.
    static constexpr qsizetype kWindowReach = 2048;

    explicit TEdit(QWidget *parent);

    std::string Text() const { return WholeText().toStdString(); }
    void SetText(const std::string &text) { SetWholeText(QString::fromStdString(text)); }
    QString WholeText() const;
    // The caret goes to the end, with nothing selected, as after QLineEdit::setText().
    void SetWholeText(const QString &text);
    void Clear() { SetWholeText({}); }

    qsizetype CaretPosition() const;
    void SetCaretPosition(qsizetype position);
    qsizetype SelStart() const;
    qsizetype SelLength() const;
    QString SelText() const;
    // Selects from anchor to caret; the caret ends at caret, as with the keyboard.
    void SetSelection(qsizetype anchor, qsizetype caret);
    void SelectAll();

    // The selection to the system clipboard, and the clipboard's plain text in place of the
    // selection; both change nothing where there is nothing to move.
    void CopyToClipboard();
    void PasteFromClipboard();
    void CutToClipboard();
    void DeleteSelection();
    void SetColor(const QColor &color);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Whether the line edit shows only a window of the text.
    bool Windowed() const { return !before_.isEmpty() || !after_.isEmpty(); }
    qsizetype Offset() const { return before_.size(); }
    qsizetype Length() const { return before_.size() + text().size() + after_.size(); }
    qsizetype Anchor() const;
    // Shows text with the selection from anchor to caret, through a window if it is long.
    void Show(const QString &text, qsizetype anchor, qsizetype caret);
    // The same, with the window holding at least from to to.
    void Show(const QString &text, qsizetype anchor, qsizetype caret, qsizetype from, qsizetype to);
    // After the line edit has changed its text or moved its caret: the window follows the
    // caret, and a text that grew long or short changes how it is shown.
    void Settle();
    void ReplaceSelection(const QString &text);
    bool HandleWholeTextKey(QKeyEvent *event);
    // Word moves reach past the window's edge: a word is followed on into the next window.
    bool HandleWordKey(QKeyEvent *event);
    void MoveByWord(bool forward, bool mark);
    void DeleteByWord(QKeyEvent *event, bool forward);
    void RouteMenuActions(QMenu *menu);
    // The selection stays while the field lacks the focus, drawn only while it has it.
    void ShowSelection(bool shown);
    // Latin digits need no shaping: laying out a huge text without it is several times faster.
    void LayOutWithoutShaping();
    // A change of the line edit's text by anyone but this class or the user replaces the
    // whole text.
    void TextChangedOutside();

    // The parts of a long text before and after the window.
    QString before_;
    QString after_;
    // A selection's end outside the window, as a position in the whole text, or -1.
    qsizetype farAnchor_ = -1;
    int ownChanges_ = 0;
    // A third click soon after a double click selects the whole text.
    QElapsedTimer sinceDoubleClick_;
    QPoint doubleClickAt_;
    bool shownOnce_ = false;
    bool selectionShown_ = false;
    bool settingPalette_ = false;
};
