/*
 * Answers a screen reader's questions about text in the entry and in the message box: which
 * character, word or sentence lies at an offset, how it is drawn and, for the entry, where it
 * stands on the screen. Offsets count in the whole text, while the widget itself may show just a
 * part of it. The free functions work on a string alone and give runs from a start up to, but not
 * including, an end, or -1 and -1 where there is no such run. The two interface classes fetch the
 * text from their widget at each call, let those functions search it and cut out the result.
 * Changes asked for by the reader go back to the entry as a new whole text, followed by the new
 * caret position.
 */
#include "platform/accessible_text.h"

#include "platform/entry/edit.h"
#include "platform/entry/edit_text.h"
#include "platform/entry/qt_line_edit_rules.h"
#include "platform/entry/text_changes.h"

#include <QAccessibleWidget>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>

// An offset equal to the length is accepted, since a caret may stand behind the last character; in
// an empty text, offset 0 gives the run 0 to 0.
TextRun WholeTextRun(int offset, int length)
{
    if (offset < 0 || offset > length)
        return {-1, -1};
    return {0, length};
}

namespace {

// The sentence around an offset: the boundary at or before it, and the next one after it.
TextRun SentenceAt(QStringView text, int offset)
{
    // For "Hi. Yes." (length 8), offset 5 is inside the second sentence and gives 4 to 8; offset 4
    // is a boundary itself and stays the start.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    const int length = AccessibleOffset(text.size());
    finder.setPosition(offset);
    qsizetype start = offset;
    // The end of the text is a boundary too, but no sentence begins there: the step back is
    // forced, so that offset 8 of "Hi. Yes." gives the last sentence, 4 to 8. The finder answers
    // -1 when there is nothing before, as in an empty text, and that becomes 0.
    if (offset == length || !finder.isAtBoundary())
        start = std::max<qsizetype>(finder.toPreviousBoundary(), 0);
    if (offset == length)
        return {AccessibleOffset(start), length};
    // The step back may have moved the finder, so the search for the end is set to start from the
    // offset again.
    finder.setPosition(offset);
    const qsizetype end = finder.toNextBoundary();
    return {AccessibleOffset(start), end < 0 ? length : AccessibleOffset(end)};
}

} // namespace

// Callers may pass any offset: one outside the text gives -1 and -1, and one at its very end is
// valid. Characters give an empty run there, words and sentences the last item, and the remaining
// kinds the whole text.
TextRun TextItemAt(QStringView text, int offset, QAccessible::TextBoundaryType kind)
{
    const int length = AccessibleOffset(text.size());
    if (offset < 0 || offset > length)
        return {-1, -1};
    switch (kind) {
    case QAccessible::CharBoundary: {
        if (offset == length)
            return {length, length};
        // An offset inside a cluster (between the halves of a surrogate pair) belongs to it.
        const qsizetype end = NextCharacterPosition(text, offset);
        // The start is found by going back from the end of the character, not from the offset,
        // which may lie in its middle. The minimum keeps the start from passing the offset.
        return {AccessibleOffset(std::min<qsizetype>(PreviousCharacterPosition(text, end), offset)),
                AccessibleOffset(end)};
    }
    case QAccessible::WordBoundary: {
        // Words as the box's own moves by words take them.
        const WordRules words = QtLineEditRules().words;
        // As with characters, the end is found first and the start by a move back from it. At the
        // end of the text there is no next word to move to, so the length serves as the end and
        // the move back finds the last word.
        const qsizetype end = offset == length ? length : NextWordPosition(text, offset, words);
        return {
            AccessibleOffset(std::min<qsizetype>(PreviousWordPosition(text, end, words), offset)),
            AccessibleOffset(end)};
    }
    case QAccessible::SentenceBoundary:
        return SentenceAt(text, offset);
    // Lines and paragraphs are not told apart: the whole text is the one item, so nothing comes
    // before or after it.
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
    case QAccessible::NoBoundary:
        break;
    }
    return {0, length};
}

// Finds the item at the offset, then the one that holds the position just before its start. In
// "abc" at offset 3 the character item is 3 to 3, so the one before is 2 to 3.
TextRun TextItemBefore(QStringView text, int offset, QAccessible::TextBoundaryType kind)
{
    const TextRun at = TextItemAt(text, offset, kind);
    // Covers two cases: -1 for an offset outside the text, and 0 for a first item with nothing
    // before it.
    if (at.start <= 0)
        return {-1, -1};
    return TextItemAt(text, at.start - 1, kind);
}

TextRun TextItemAfter(QStringView text, int offset, QAccessible::TextBoundaryType kind)
{
    const TextRun at = TextItemAt(text, offset, kind);
    if (at.start < 0 || at.end >= AccessibleOffset(text.size()))
        return {-1, -1};
    // The end of a run is not part of it, so it is already the first position of the next item.
    // The check above keeps it below the length.
    return TextItemAt(text, at.end, kind);
}

QString TextAttributes(const QFont &font, const QColor &text, const QColor &background)
{
    // QFontInfo tells the font that is really used, which may differ from the one asked for.
    const QFontInfo info(font);
    const auto rgb = [](const QColor &color) {
        return QStringLiteral("rgb(%1,%2,%3)")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue());
    };
    // ";" and ":" separate the attributes and their values.
    QString family = info.family();
    family.remove(QLatin1Char(';')).remove(QLatin1Char(':'));
    // The strings are put in by one call to arg(), so a "%" and digit inside a family name are not
    // taken for a further place to fill.
    return QStringLiteral("font-family:\"%1\";font-size:%2pt;font-weight:%3;font-style:%4;"
                          "color:%5;background-color:%6;")
        .arg(family, QString::number(info.pointSizeF(), 'g', 4), QString::number(info.weight()),
             info.italic() ? QStringLiteral("italic") : QStringLiteral("normal"), rgb(text),
             rgb(background));
}

namespace {

int Clamped(qsizetype position, qsizetype length)
{
    // The length must not be negative: std::clamp needs its lower limit to be no greater than its
    // upper one.
    return static_cast<int>(std::clamp<qsizetype>(position, 0, length));
}

QString Range(const QString &whole, int start, int end)
{
    const int from = Clamped(start, whole.size());
    // With 5 characters, 3 to 9 gives the last two. An end before the start must become a count of
    // 0, because mid() takes -1 to mean everything up to the end.
    return whole.mid(from, std::max(0, Clamped(end, whole.size()) - from));
}

// The text of an item and where it lies, as QAccessibleTextInterface gives it; Qt's own search
// for the item never returns for an offset at the end of the text.
QString ItemText(const QString &whole, TextRun item, int *start, int *end)
{
    *start = item.start;
    *end = item.end;
    if (item.start < 0)
        return {};
    // sliced() demands a range inside the string. It holds because the callers search and cut the
    // same copy of the text, taken once per call.
    return whole.sliced(item.start, item.end - item.start);
}

// A text interface that finds its items in the whole text itself.
class WholeTextInterface : public QAccessibleTextInterface
{
public:
    QString textAtOffset(int offset, QAccessible::TextBoundaryType kind, int *start,
                         int *end) const override
    {
        const QString whole = Whole();
        return ItemText(whole, TextItemAt(whole, offset, kind), start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType kind, int *start,
                             int *end) const override
    {
        const QString whole = Whole();
        return ItemText(whole, TextItemBefore(whole, offset, kind), start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType kind, int *start,
                            int *end) const override
    {
        const QString whole = Whole();
        return ItemText(whole, TextItemAfter(whole, offset, kind), start, end);
    }

protected:
    // Asked for at each request and not kept here, so that answers follow the text as it is now.
    virtual QString Whole() const = 0;
};

// The attributes at an offset of a text drawn in one font and one pair of colours, and their
// run.
QString RunAttributes(int offset, int length, const QWidget &widget, QPalette::ColorRole text,
                      QPalette::ColorRole background, int *start, int *end)
{
    const TextRun run = WholeTextRun(offset, length);
    *start = run.start;
    *end = run.end;
    if (run.start < 0)
        return {};
    return TextAttributes(widget.font(), widget.palette().color(text),
                          widget.palette().color(background));
}

// Keeps no state of its own beside the widget. The line edit holds just a window of a long text,
// so places on the screen must be converted between window and whole text.
class AccessibleEdit : public QAccessibleWidget,
                       public WholeTextInterface,
                       public QAccessibleEditableTextInterface
{
public:
    explicit AccessibleEdit(TEdit *edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    {}

    // The result is a bare pointer, so the cast to the exact base class must come first: with
    // several bases, each lies at its own address within the object.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Value)
            return Edit()->WholeText();
        return QAccessibleWidget::text(which);
    }

    void setText(QAccessible::Text which, const QString &text) override
    {
        if (which == QAccessible::Value)
            Edit()->SetWholeText(text);
        else
            QAccessibleWidget::setText(which, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (Edit()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        state.selectableText = true;
        return state;
    }

    // There is at most one selection, with index 0; any other index, or nothing selected, leaves
    // -1 in both places. A start of 2 and a length of 3 are reported as 2 to 5.
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = -1;
        if (index != 0 || Edit()->SelLength() == 0)
            return;
        *start = AccessibleOffset(Edit()->SelStart());
        *end = AccessibleOffset(Edit()->SelStart() + Edit()->SelLength());
    }
    int selectionCount() const override { return Edit()->SelLength() > 0 ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        // Relies on setting the caret, even to where it already stands, to drop the selection.
        if (index == 0)
            Edit()->SetCaretPosition(Edit()->CaretPosition());
    }
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        const qsizetype length = Edit()->WholeText().size();
        // Both ends are brought into the text, but not put in order: a start behind the end is
        // passed on as it is.
        Edit()->SetSelection(Clamped(start, length), Clamped(end, length));
    }

    int cursorPosition() const override { return AccessibleOffset(Edit()->CaretPosition()); }
    void setCursorPosition(int position) override
    {
        Edit()->SetCaretPosition(Clamped(position, Edit()->WholeText().size()));
    }

    QString text(int start, int end) const override
    {
        return Range(Edit()->WholeText(), start, end);
    }
    int characterCount() const override { return AccessibleOffset(Edit()->WholeText().size()); }

    // Only the window of a long text is laid out: a character outside it has no place on the
    // screen.
    QRect characterRect(int offset) const override
    {
        const TEdit *edit = Edit();
        const QString shown = edit->text();
        // If the caret is at 120 in the whole text and at 20 in the window, the window begins at
        // 100, and offset 103 is its character 3.
        const qsizetype at = offset - WindowOffset();
        if (at < 0 || at >= shown.size())
            return {};
        // The caret stands in the middle of its rectangle, where the line edit has scrolled
        // it to; the character stands that far from the caret.
        const QFontMetrics metrics(edit->font());
        const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // With the middle of the caret at 50, 30 pixels of text before the caret and 12 before the
        // character, the character begins at 50 + 12 - 30 = 32.
        const int x = caret.x() + caret.width() / 2 + metrics.horizontalAdvance(shown.left(at)) -
                      metrics.horizontalAdvance(shown.left(edit->cursorPosition()));
        const QRect local(x, caret.y(), metrics.horizontalAdvance(shown.mid(at, 1)),
                          caret.height());
        return QRect(edit->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = Edit()->mapFromGlobal(point);
        if (!Edit()->rect().contains(local))
            return -1;
        // The line edit answers with a caret position in its own window, so the start of the
        // window is added.
        return AccessibleOffset(WindowOffset() + Edit()->cursorPositionAt(local));
    }
    void scrollToSubstring(int start, int end) override
    {
        // The order matters: the caret goes to the end first and to the start last, so the start
        // is what stays in view when the range is wider than the box. The caret is left there.
        setCursorPosition(end);
        setCursorPosition(start);
    }

    QString attributes(int offset, int *start, int *end) const override
    {
        return RunAttributes(offset, characterCount(), *Edit(), QPalette::Text, QPalette::Base,
                             start, end);
    }

    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    // Deleting and inserting come here too, as a replacement by nothing and of an empty range.
    void replaceText(int start, int end, const QString &text) override
    {
        QString whole = Edit()->WholeText();
        const int from = Clamped(start, whole.size());
        const int to = std::max(from, Clamped(end, whole.size()));
        whole.replace(from, to - from, text);
        Edit()->SetWholeText(whole);
        // The caret goes behind the new text and is set after it, as the position counts in the
        // changed text: replacing 1 to 3 of "12345" by "9" gives "1945" with the caret at 2.
        Edit()->SetCaretPosition(from + text.size());
    }

private:
    QString Whole() const override { return Edit()->WholeText(); }
    TEdit *Edit() const { return static_cast<TEdit *>(widget()); }
    // Where the line edit's own text begins in the whole text.
    qsizetype WindowOffset() const { return Edit()->CaretPosition() - Edit()->cursorPosition(); }
};

// Read-only: the box's label has no caret, and what can be selected in it is only the shown,
// perhaps shortened, text.
class AccessibleMessageText : public QAccessibleWidget, public WholeTextInterface
{
public:
    explicit AccessibleMessageText(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Name)
            return Whole();
        return QAccessibleWidget::text(which);
    }

    void selection(int, int *start, int *end) const override { *start = *end = -1; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}

    QString text(int start, int end) const override { return Range(Whole(), start, end); }
    int characterCount() const override { return AccessibleOffset(Whole().size()); }
    // Offsets count in the full message, which may differ from what the label shows, so no place
    // on the screen is given for a character, nor an offset for a point.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}

    QString attributes(int offset, int *start, int *end) const override
    {
        return RunAttributes(offset, characterCount(), *Label(), QPalette::WindowText,
                             QPalette::Window, start, end);
    }

private:
    QLabel *Label() const { return static_cast<QLabel *>(widget()); }
    QString Whole() const override
    {
        // The accessible name, where one is set, carries the full message; without it, the label's
        // own text is taken as whole.
        const QString name = Label()->accessibleName();
        return name.isEmpty() ? Label()->text() : name;
    }
};

} // namespace

// The caller's factory hands the new object to Qt, which keeps it for the widget and deletes it.
QAccessibleInterface *CreateAccessibleEdit(TEdit *edit) { return new AccessibleEdit(edit); }

QAccessibleInterface *CreateAccessibleMessageText(QLabel *label)
{
    return new AccessibleMessageText(label);
}
