// The edit box: pasting, laying out, and a long text shown through a window around the caret
// while every key, click and command acts on the whole text as on a plain line edit.
#include "platform/edit.h"
#include "platform/form.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// A long text is pasted in one piece instead of Qt's character by character; both go in at the
// caret in place of the selection, from the menu command and from Ctrl+V alike.
struct PasteCase
{
    const char *name;
    int clipLength;
    int selectionStart;
    int selectionLength; // 0: the caret at selectionStart
    bool byKeyboard;
};
void PrintTo(const PasteCase &row, std::ostream *out) { *out << row.name; }

class EditPaste : public ::testing::TestWithParam<PasteCase>
{
};

TEST_P(EditPaste, InsertsAtTheCaretInPlaceOfTheSelection)
{
    const PasteCase &row = GetParam();
    TForm form;
    auto *edit = new TEdit(form.Client());
    form.show();
    edit->setFocus();
    const QString clip(row.clipLength, QLatin1Char('7'));
    QApplication::clipboard()->setText(clip);
    edit->setText(QStringLiteral("abcdef"));
    if (row.selectionLength > 0)
        edit->setSelection(row.selectionStart, row.selectionLength);
    else
        edit->setCursorPosition(row.selectionStart);
    if (row.byKeyboard)
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    else
        edit->PasteFromClipboard();
    QString expected = QStringLiteral("abcdef");
    expected.replace(row.selectionStart, row.selectionLength, clip);
    EXPECT_EQ(edit->WholeText(), expected);
    EXPECT_EQ(edit->CaretPosition(), row.selectionStart + row.clipLength);
    EXPECT_EQ(edit->SelLength(), 0);
    QApplication::clipboard()->clear();
}

INSTANTIATE_TEST_SUITE_P(Paste, EditPaste,
                         ::testing::Values(PasteCase{"ShortAtTheCaret", 3, 2, 0, false},
                                           PasteCase{"ShortOverTheSelection", 3, 1, 3, false},
                                           PasteCase{"LongAtTheCaret", 100000, 2, 0, false},
                                           PasteCase{"LongOverTheSelection", 100000, 1, 3, false},
                                           PasteCase{"LongAtTheEnd", 100000, 6, 0, false},
                                           PasteCase{"LongByCtrlV", 100000, 1, 3, true},
                                           PasteCase{"ShortByCtrlV", 3, 1, 3, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Digits are laid out without shaping, whatever font the field is given later.
TEST(Edit, KeepsLayingOutWithoutShaping)
{
    TForm form;
    auto *edit = new TEdit(form.Client());
    EXPECT_TRUE(edit->font().styleStrategy() & QFont::PreferNoShaping);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::PreferDefault);
    edit->setFont(font);
    EXPECT_TRUE(edit->font().styleStrategy() & QFont::PreferNoShaping);
    EXPECT_EQ(edit->font().pixelSize(), 16);
}

// A text longer than the window, with words of every length: a run of digits longer than the
// whole window, short words and numbers with separators, and a character outside the BMP.
QString LongText()
{
    QString text;
    for (int i = 0; i < 250; ++i)
        text += QStringLiteral("12,5 ab cd-e ");
    text += QString(2 * TEdit::kWindowReach + 1000, QLatin1Char('7'));
    text += QStringLiteral(" x\U0001F600y ");
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("word ") + QString::number(i) + QLatin1Char(' ');
    return text;
}

struct Key
{
    int key;
    Qt::KeyboardModifiers modifiers;
};

const Key kKeys[] = {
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
    {Qt::Key_Delete, Qt::ControlModifier},
    {Qt::Key_A, Qt::ControlModifier},
    {Qt::Key_C, Qt::ControlModifier},
    {Qt::Key_X, Qt::ControlModifier},
    {Qt::Key_V, Qt::ControlModifier},
    {Qt::Key_Home, Qt::ControlModifier},
    {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_Up, {}},
    {Qt::Key_Down, Qt::ShiftModifier},
    {Qt::Key_K, Qt::ControlModifier},
    {Qt::Key_Delete, Qt::ShiftModifier},
    {Qt::Key_Insert, Qt::ShiftModifier},
    {Qt::Key_Insert, Qt::ControlModifier},
    {Qt::Key_5, {}},
    {Qt::Key_X, {}},
};

void Press(QWidget *widget, const Key &key)
{
    QTest::keyClick(widget, Qt::Key(key.key), key.modifiers);
}

struct Seen
{
    QString text;
    qsizetype caret;
    qsizetype selStart;
    qsizetype selLength;
    QString clipboard;
    bool operator==(const Seen &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Seen &seen)
{
    return out << "length " << seen.text.size() << ", caret " << seen.caret << ", selection "
               << seen.selStart << "+" << seen.selLength << ", clipboard " << seen.clipboard.size()
               << " long";
}

Seen SeenIn(const TEdit &edit)
{
    return {edit.WholeText(), edit.CaretPosition(), edit.SelStart(), edit.SelLength(),
            QApplication::clipboard()->text()};
}

Seen SeenIn(const QLineEdit &edit)
{
    const qsizetype start = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    return {edit.text(), edit.cursorPosition(), start, edit.selectedText().size(),
            QApplication::clipboard()->text()};
}

// The same random keys and selections on a long text in the edit box and in a plain line
// edit, which lays the whole text out, leave the same text, caret, selection and clipboard.
TEST(LongEdit, KeysActOnTheWholeTextAsInAPlainLineEdit)
{
    TForm form;
    auto *edit = new TEdit(form.Client());
    auto *plain = new QLineEdit(form.Client());
    plain->setMaxLength(std::numeric_limits<int>::max());
    std::mt19937 random(20261220);
    const QString start = LongText();
    edit->SetWholeText(start);
    plain->setText(start);
    std::vector<std::string> done;
    for (int step = 0; step < 2000; ++step) {
        const qsizetype length = plain->text().size();
        std::string what;
        const unsigned choice = random() % 8;
        if (length < TEdit::kLongText) {
            edit->SetWholeText(start);
            plain->setText(start);
            what = "anew";
        } else if (choice == 0) {
            // A selection or a caret anywhere, or near the window's edge.
            const auto anchor = static_cast<qsizetype>(random() % (length + 1));
            const qsizetype reach = random() % 2 ? length : TEdit::kWindowReach + 50;
            const qsizetype caret = std::clamp<qsizetype>(
                anchor + static_cast<qsizetype>(random() % (2 * reach + 1)) - reach, 0, length);
            edit->SetSelection(anchor, caret);
            plain->setSelection(static_cast<int>(anchor), static_cast<int>(caret - anchor));
            what = "select " + std::to_string(anchor) + ".." + std::to_string(caret);
        } else {
            const Key &key = kKeys[random() % std::size(kKeys)];
            const QString clip = random() % 4 ? QStringLiteral("9 9") : QString(5000, u'3');
            QApplication::clipboard()->setText(clip);
            Press(plain, key);
            const QString plainClip = QApplication::clipboard()->text();
            QApplication::clipboard()->setText(clip);
            Press(edit, key);
            ASSERT_EQ(QApplication::clipboard()->text(), plainClip) << "step " << step;
            what = "key " + QKeySequence(key.key | key.modifiers).toString().toStdString();
        }
        done.push_back(what);
        const Seen expected = SeenIn(*plain);
        ASSERT_EQ(SeenIn(*edit), expected)
            << "step " << step << ": " << what << (done.size() > 1 ? ", after " : "")
            << (done.size() > 1 ? done[done.size() - 2] : "");
        if (expected.text.size() > TEdit::kLongText)
            ASSERT_LE(edit->text().size(), 2 * TEdit::kWindowReach + 2) << "step " << step;
        else
            ASSERT_EQ(edit->text(), expected.text) << "a short text is shown whole";
    }
}

// A huge text: the line edit lays out only a window around the caret, which follows it.
TEST(LongEdit, LaysOutOnlyAWindowAroundTheCaret)
{
    TForm form;
    auto *edit = new TEdit(form.Client());
    const QString huge = QString(1 << 20, u'8') + QStringLiteral("12");
    edit->SetWholeText(huge);
    EXPECT_LE(edit->text().size(), 2 * TEdit::kWindowReach + 2);
    EXPECT_TRUE(edit->text().endsWith(QStringLiteral("812")));
    EXPECT_EQ(edit->CaretPosition(), huge.size());

    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QStringLiteral("45"));
    EXPECT_EQ(edit->WholeText(), QStringLiteral("45") + huge);
    EXPECT_EQ(edit->CaretPosition(), 2);
    EXPECT_LE(edit->text().size(), 2 * TEdit::kWindowReach + 2);

    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("45") + huge);
    QTest::keyClick(edit, Qt::Key_3);
    EXPECT_EQ(edit->WholeText(), QStringLiteral("3"));
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
    QApplication::clipboard()->clear();
}

// QLineEdit's own setText(), as the accessibility layer calls it, sets the whole text.
TEST(LongEdit, TheLineEditsOwnSetTextSetsTheWholeText)
{
    TForm form;
    auto *edit = new TEdit(form.Client());
    edit->SetWholeText(LongText());
    edit->setText(QStringLiteral("42"));
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->WholeText(), QStringLiteral("42"));
    edit->setText(LongText());
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->WholeText(), LongText());
    EXPECT_LE(edit->text().size(), 2 * TEdit::kWindowReach + 2);
}

QAction *MenuCommand(const QMenu &menu, const QString &label)
{
    for (QAction *action : menu.actions())
        if (action->text().section(QLatin1Char('\t'), 0, 0) == label)
            return action;
    return nullptr;
}

// A long text in an edit box on a shown window.
class ShownLongEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        edit->setGeometry(0, 0, 300, 28);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        edit->SetWholeText(text);
    }

    TForm form;
    TEdit *edit = new TEdit(form.Client());
    const QString text = LongText();
};

// The field's own context menu copies, deletes and selects the whole text, not the window.
TEST_F(ShownLongEdit, ContextMenuCommandsActOnTheWholeText)
{
    const auto command = [this](const char *label) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, edit->rect().center(),
                                  edit->mapToGlobal(edit->rect().center()));
        QApplication::sendEvent(edit, &request);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction *action = MenuCommand(*menu, QLineEdit::tr(label));
        ASSERT_NE(action, nullptr) << label;
        action->trigger();
        menu->close();
    };
    command("Select All");
    EXPECT_EQ(edit->SelLength(), text.size());
    command("&Copy");
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    command("Delete");
    EXPECT_EQ(edit->WholeText(), QString());
    command("&Paste");
    EXPECT_EQ(edit->WholeText(), text);
    QApplication::clipboard()->clear();
}

// A click puts the caret where it points, a Shift-click keeps the selection's far end, and a
// third click selects the whole text.
TEST_F(ShownLongEdit, ClicksActOnTheWholeText)
{
    const QPoint middle = edit->rect().center();

    edit->SelectAll();
    edit->repaint(); // scrolls the line edit to the caret, as the first paint after a change does
    QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier, middle);
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(edit->SelLength(), edit->CaretPosition());
    EXPECT_LT(edit->CaretPosition(), text.size());
    EXPECT_GT(edit->CaretPosition(), text.size() - 100) << "the caret is in the shown end";

    QTest::mouseClick(edit, Qt::LeftButton, {}, middle);
    EXPECT_EQ(edit->SelLength(), 0);
    const qsizetype caret = edit->CaretPosition();
    QTest::keyClick(edit, Qt::Key_Z);
    QString typed = text;
    typed.insert(caret, u'z');
    EXPECT_EQ(edit->WholeText(), typed);

    QTest::mouseDClick(edit, Qt::LeftButton, {}, middle);
    QTest::mousePress(edit, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, middle);
    EXPECT_EQ(edit->SelLength(), typed.size());
}

// Under X, a selection reaching out of the window goes whole to the primary selection, which
// a middle click pastes elsewhere.
TEST_F(ShownLongEdit, PrimarySelectionGetsTheWholeSelection)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "the primary selection is X's";
    ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Selection), text);
}

} // namespace
