#pragma once

// The edit box beside a plain QLineEdit, which lays its whole text out: what each shows of its
// text, caret, selection, clipboards and history, read so that the two compare.
#include "platform/entry/edit.h"
#include "platform/form.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <random>
#include <string>

struct Seen
{
    QString text;
    qsizetype caret;
    qsizetype selStart;
    qsizetype selLength;
    QString clipboard;
    QString primary;
    bool canUndo;
    bool canRedo;
    bool operator==(const Seen &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Seen &seen)
{
    return out << "length " << seen.text.size() << ", caret " << seen.caret << ", selection "
               << seen.selStart << "+" << seen.selLength << ", clipboard " << seen.clipboard.size()
               << " long, primary " << seen.primary.size() << " long, undo " << seen.canUndo
               << ", redo " << seen.canRedo;
}

// The X primary selection, where the platform has one.
inline QString Primary()
{
    QClipboard *clipboard = QApplication::clipboard();
    return clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : QString();
}

inline Seen SeenIn(const TEdit &edit)
{
    return {edit.WholeText(),
            edit.CaretPosition(),
            edit.SelStart(),
            edit.SelLength(),
            QApplication::clipboard()->text(),
            Primary(),
            edit.CanUndo(),
            edit.CanRedo()};
}

inline Seen SeenIn(const QLineEdit &edit)
{
    const qsizetype start = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    return {edit.text(),
            edit.cursorPosition(),
            start,
            edit.selectedText().size(),
            QApplication::clipboard()->text(),
            Primary(),
            edit.isUndoAvailable(),
            edit.isRedoAvailable()};
}

// Selects in either line edit by the calls that mean the whole text.
inline void Select(QLineEdit &line, qsizetype anchor, qsizetype caret)
{
    if (auto *edit = dynamic_cast<TEdit *>(&line))
        edit->SetSelection(anchor, caret);
    else
        line.setSelection(static_cast<int>(anchor), static_cast<int>(caret - anchor));
}

// A random selection or caret: anywhere, or within a window's reach of the anchor.
inline std::pair<qsizetype, qsizetype> RandomSelection(std::mt19937 &random, qsizetype length)
{
    const auto anchor = static_cast<qsizetype>(random() % (length + 1));
    const qsizetype reach = random() % 2 ? length : TEdit::kWindowReach + 50;
    const qsizetype caret = std::clamp<qsizetype>(
        anchor + static_cast<qsizetype>(random() % (2 * reach + 1)) - reach, 0, length);
    return {anchor, caret};
}

// An edit box and a plain line edit in one window, each holding the text.
struct BesidePlain
{
    explicit BesidePlain(const QString &text = {})
    {
        plain->setMaxLength(std::numeric_limits<int>::max());
        edit->SetWholeText(text);
        plain->setText(text);
    }
    TForm form;
    TEdit *edit = new TEdit(form.Client());
    QLineEdit *plain = new QLineEdit(form.Client());
    // Both, the plain line edit first.
    QLineEdit *const both[2] = {plain, edit};
};

inline QAction *MenuCommand(const QMenu &menu, const QString &label)
{
    for (QAction *action : menu.actions())
        if (action->text().section(QLatin1Char('\t'), 0, 0) == label)
            return action;
    return nullptr;
}

// One command of the field's context menu, chosen as a user chooses it.
// The field's context menu, as a right click opens it.
inline QMenu *OpenContextMenu(QLineEdit &line)
{
    QContextMenuEvent request(QContextMenuEvent::Mouse, line.rect().center(),
                              line.mapToGlobal(line.rect().center()));
    QApplication::sendEvent(&line, &request);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

inline bool MenuRowEnabled(QLineEdit &line, const char *label)
{
    QMenu *menu = OpenContextMenu(line);
    const QAction *action = menu != nullptr ? MenuCommand(*menu, QLineEdit::tr(label)) : nullptr;
    const bool enabled = action != nullptr && action->isEnabled();
    if (menu != nullptr)
        menu->close();
    return enabled;
}

// One command of the field's context menu, chosen as a user chooses it: where it is enabled.
inline void RunMenuCommand(QLineEdit &line, const char *label)
{
    QMenu *menu = OpenContextMenu(line);
    ASSERT_NE(menu, nullptr);
    QAction *action = MenuCommand(*menu, QLineEdit::tr(label));
    ASSERT_NE(action, nullptr) << label;
    if (action->isEnabled())
        action->trigger();
    menu->close();
}

struct Key
{
    int key;
    Qt::KeyboardModifiers modifiers;
    const char *text = nullptr; // typed text other than the key's own
};

// Keys of every kind that a line edit takes: moves, selections, deletions, the clipboard,
// undo and redo by the bindings of every platform, and typed text.
inline const Key kKeys[] = {
    {Qt::Key_Left, {}},
    {Qt::Key_Right, {}},
    {Qt::Key_Left, Qt::ShiftModifier},
    {Qt::Key_Right, Qt::ShiftModifier},
    {Qt::Key_Left, Qt::ControlModifier},
    {Qt::Key_Right, Qt::ControlModifier},
    {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_Home, {}},
    {Qt::Key_End, {}},
    {Qt::Key_Home, Qt::ShiftModifier},
    {Qt::Key_End, Qt::ShiftModifier},
    {Qt::Key_Backspace, {}},
    {Qt::Key_Delete, {}},
    {Qt::Key_Backspace, Qt::ControlModifier},
    {Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_Delete, Qt::ControlModifier},
    {Qt::Key_A, Qt::ControlModifier},
    {Qt::Key_C, Qt::ControlModifier},
    {Qt::Key_X, Qt::ControlModifier},
    {Qt::Key_V, Qt::ControlModifier},
    {Qt::Key_Z, Qt::ControlModifier},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_Y, Qt::ControlModifier},
    {Qt::Key_Backspace, Qt::AltModifier},
    {Qt::Key_Home, Qt::ControlModifier},
    {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_Up, {}},
    {Qt::Key_Down, Qt::ShiftModifier},
    {Qt::Key_Up, Qt::ControlModifier},
    {Qt::Key_K, Qt::ControlModifier},
    {Qt::Key_U, Qt::ControlModifier},
    {Qt::Key_Delete, Qt::ShiftModifier},
    {Qt::Key_Insert, Qt::ShiftModifier},
    {Qt::Key_Insert, Qt::ControlModifier},
    {Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_5, {}},
    {Qt::Key_5, {}},
    {Qt::Key_X, {}},
    {Qt::Key_Space, {}},
    {Qt::Key_Period, {}},
    {Qt::Key_unknown, {}, "\U0001F600"},
};

inline void Press(QWidget *widget, const Key &key)
{
    if (key.text != nullptr)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(key.key), QString::fromUtf8(key.text),
                            key.modifiers);
    else
        QTest::keyClick(widget, Qt::Key(key.key), key.modifiers);
}

inline std::string KeyName(const Key &key)
{
    if (key.text != nullptr)
        return "typed " + std::string(key.text);
    return QKeySequence(key.key | key.modifiers).toString().toStdString();
}
