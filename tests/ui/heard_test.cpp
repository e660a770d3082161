// What reaches a screen reader from the main window while the user edits and presses keys:
// each edit of the entry as the part that changed, at its place in the whole text; a key that
// replaces the entry as one replacement, and its new text announced while the focus stays on
// the key; nothing of the entry's caret and selection while the focus is elsewhere; and every
// text item of the three windows' texts answered, also at the end of the text.
#include "tests/support/user_input.h"

#include "platform/accessibility.h"
#include "platform/entry/edit.h"
#include "ui/unit1.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

// A change of the entry's text as a screen reader hears of it.
struct Change
{
    int position;
    QString removed;
    QString inserted;
    bool operator==(const Change &) const = default;
};

void PrintTo(const Change &change, std::ostream *out)
{
    *out << "at " << change.position << " -\"" << change.removed.left(20).toStdString() << "\" +\""
         << change.inserted.left(20).toStdString() << "\"";
}

// What passes to the screen readers while a test runs: the entry's changes, caret and
// selection reports, and what is announced.
class Heard
{
public:
    Heard()
    {
        now_ = this;
        SendScreenReaderEventsTo(Record);
    }
    ~Heard()
    {
        SendScreenReaderEventsTo(nullptr);
        now_ = nullptr;
    }
    Heard(const Heard &) = delete;
    Heard &operator=(const Heard &) = delete;

    std::vector<Change> changes;
    int caretAndSelection = 0;
    QStringList announced;
    std::vector<QObject *> focused;

    void Forget()
    {
        changes.clear();
        caretAndSelection = 0;
        announced.clear();
        focused.clear();
    }

private:
    static void Record(QAccessibleEvent *event)
    {
        if (now_ == nullptr)
            return;
        now_->Take(event);
    }
    void Take(QAccessibleEvent *event)
    {
        switch (event->type()) {
        case QAccessible::TextInserted: {
            const auto *inserted = static_cast<QAccessibleTextInsertEvent *>(event);
            changes.push_back({inserted->changePosition(), {}, inserted->textInserted()});
            break;
        }
        case QAccessible::TextRemoved: {
            const auto *removed = static_cast<QAccessibleTextRemoveEvent *>(event);
            changes.push_back({removed->changePosition(), removed->textRemoved(), {}});
            break;
        }
        case QAccessible::TextUpdated: {
            const auto *updated = static_cast<QAccessibleTextUpdateEvent *>(event);
            changes.push_back(
                {updated->changePosition(), updated->textRemoved(), updated->textInserted()});
            break;
        }
        case QAccessible::TextCaretMoved:
        case QAccessible::TextSelectionChanged:
            if (event->object() == Form1->Edit1)
                ++caretAndSelection;
            break;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        case QAccessible::Announcement:
            announced.append(static_cast<QAccessibleAnnouncementEvent *>(event)->message());
            break;
#endif
        case QAccessible::Focus:
            focused.push_back(event->object());
            break;
        case QAccessible::ObjectShow:
            if (QAccessibleInterface *shown = event->accessibleInterface();
                shown != nullptr && shown->role() == QAccessible::Notification)
                announced.append(shown->text(QAccessible::Name));
            break;
        default:
            break;
        }
    }

    static inline Heard *now_ = nullptr;
};

QString Repeated(const QString &piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

// 20,000 characters, far past the part of a long text that the line edit holds.
const QString kLongText = Repeated(QStringLiteral("1234 "), 19995) + QStringLiteral("56789");

class HeardInTheEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt reports to screen readers only where the platform has a bridge to them and a
        // screen reader's bus answers (X, not the offscreen platform): the test's own X display
        // and bus run these (ui.Heard.UnderX). (Qt 6.11 takes setActive() even with no bridge,
        // so only the bridge's own activity tells.)
        if (!QAccessible::isActive())
            GTEST_SKIP() << "no screen reader's bus on this platform";
        Form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
        Form1->Edit1->setFocus(Qt::OtherFocusReason);
        Form1->Edit1->SetWholeText({});
    }
    void TearDown() override { Form1->Edit1->SetWholeText({}); }
    // The entry holding text, the caret at caret and the selection from anchor.
    static void Hold(const QString &text, qsizetype anchor, qsizetype caret)
    {
        Form1->Edit1->SetWholeText(text);
        Form1->Edit1->SetSelection(anchor, caret);
    }
};

// An edit by the keyboard: the entry's text and selection before, the keys, what is heard.
struct EditCase
{
    const char *name;
    QString text;
    qsizetype anchor;
    qsizetype caret;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    QString clipboard; // set before the keys, where not empty
    std::vector<Change> heard;
};

void PrintTo(const EditCase &row, std::ostream *out) { *out << row.name; }

class EditsHeard : public HeardInTheEntry, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(EditsHeard, AsThePartThatChangedInTheWholeText)
{
    const EditCase &row = GetParam();
    Hold(row.text, row.anchor, row.caret);
    if (!row.clipboard.isEmpty())
        QGuiApplication::clipboard()->setText(row.clipboard);
    Heard heard;
    for (const auto &[key, modifiers] : row.keys)
        KeyAsUser(Form1, key, modifiers);
    EXPECT_EQ(heard.changes, row.heard);
    EXPECT_GT(heard.caretAndSelection, 0) << "the focused entry's caret is heard of";
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const int kLong = static_cast<int>(kLongText.size());

INSTANTIATE_TEST_SUITE_P(
    Keys, EditsHeard,
    ::testing::Values(EditCase{"BackspaceTheLastDigit",
                               QStringLiteral("12,5"),
                               4,
                               4,
                               {{Qt::Key_Backspace, kNone}},
                               {},
                               {{3, QStringLiteral("5"), {}}}},
                      EditCase{"BackspaceAfterTheComma",
                               QStringLiteral("12,5"),
                               3,
                               3,
                               {{Qt::Key_Backspace, kNone}},
                               {},
                               {{2, QStringLiteral(","), {}}}},
                      EditCase{"CtrlBackspaceAWord",
                               QStringLiteral("12 34"),
                               5,
                               5,
                               {{Qt::Key_Backspace, kCtrl}},
                               {},
                               {{3, QStringLiteral("34"), {}}}},
                      EditCase{"TypeOverTheSelection",
                               QStringLiteral("12,5"),
                               0,
                               4,
                               {{Qt::Key_7, kNone}},
                               {},
                               {{0, QStringLiteral("12,5"), {}}, {0, {}, QStringLiteral("7")}}},
                      EditCase{"TypeInTheMiddle",
                               QStringLiteral("125"),
                               2,
                               2,
                               {{Qt::Key_Comma, kNone}},
                               {},
                               {{2, {}, QStringLiteral(",")}}},
                      EditCase{"PasteAtTheEnd",
                               QStringLiteral("125"),
                               3,
                               3,
                               {{Qt::Key_V, kCtrl}},
                               QStringLiteral("125"),
                               {{3, {}, QStringLiteral("125")}}},
                      EditCase{"CutTheSelection",
                               QStringLiteral("12,5"),
                               2,
                               4,
                               {{Qt::Key_X, kCtrl}},
                               {},
                               {{2, QStringLiteral(",5"), {}}}},
                      EditCase{"UndoAnEdit",
                               QStringLiteral("12"),
                               2,
                               2,
                               {{Qt::Key_3, kNone}, {Qt::Key_Z, kCtrl}},
                               {},
                               {{2, {}, QStringLiteral("3")}, {2, QStringLiteral("3"), {}}}},
                      EditCase{"BackspaceAtTheEndOfALongText",
                               kLongText,
                               kLong,
                               kLong,
                               {{Qt::Key_Backspace, kNone}},
                               {},
                               {{kLong - 1, QStringLiteral("9"), {}}}},
                      EditCase{"CtrlBackspaceAtTheEndOfALongText",
                               kLongText,
                               kLong,
                               kLong,
                               {{Qt::Key_Backspace, kCtrl}},
                               {},
                               {{kLong - 5, QStringLiteral("56789"), {}}}},
                      EditCase{"TypeInTheMiddleOfALongText",
                               kLongText,
                               10000,
                               10000,
                               {{Qt::Key_7, kNone}},
                               {},
                               {{10000, {}, QStringLiteral("7")}}},
                      EditCase{"PasteAtTheStartOfALongText",
                               kLongText,
                               0,
                               0,
                               {{Qt::Key_V, kCtrl}},
                               QStringLiteral("9"),
                               {{0, {}, QStringLiteral("9")}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HeardInTheEntry, MenuPasteIsHeardAsThePastedPart)
{
    Hold(QStringLiteral("125"), 3, 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("125"));
    Heard heard;
    Form1->N5Click();
    EXPECT_EQ(heard.changes, (std::vector<Change>{{3, {}, QStringLiteral("125")}}));
}

// A key's press: the entry before, the key, its new text heard as one replacement, and what is
// announced.
struct KeyCase
{
    const char *name;
    QString before;
    int key;
    QString after;
    QString announced;
};

void PrintTo(const KeyCase &row, std::ostream *out) { *out << row.name; }

class KeysHeard : public HeardInTheEntry, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(KeysHeard, AsOneReplacementAndAnAnnouncement)
{
    const KeyCase &row = GetParam();
    Registers = CalculatorRegisters{};
    Hold(row.before, 0, row.before.size()); // selected, as after the focus came by Tab
    TBitBtn *key = Form1->BitBtn[static_cast<std::size_t>(row.key)];
    key->setFocus(Qt::TabFocusReason);
    Heard heard;
    ClickAsUser(key);
    ASSERT_EQ(Form1->Edit1->WholeText(), row.after);
    EXPECT_EQ(heard.changes, (std::vector<Change>{{0, row.before, row.after}}));
    EXPECT_EQ(heard.announced, QStringList{row.announced});
    EXPECT_EQ(heard.caretAndSelection, 0) << "the entry's selection is heard of while a key "
                                             "has the focus";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysHeard,
    ::testing::Values(KeyCase{"DigitSaysItself", QStringLiteral("12"), 5, QStringLiteral("125"),
                              QStringLiteral("5")},
                      KeyCase{"CommaSaysItsName", QStringLiteral("12"), 25, QStringLiteral("12,"),
                              QStringLiteral("Запятая")},
                      KeyCase{"SineSaysTheResult", QStringLiteral("30"), 11, QStringLiteral("0,5"),
                              QStringLiteral("0,5")},
                      KeyCase{"PlusSaysTheEntryIsEmpty", QStringLiteral("2"), 17, QString(),
                              QStringLiteral("Поле ввода пусто")},
                      KeyCase{"ClearSaysTheEntryIsEmpty", kLongText, 22, QString(),
                              QStringLiteral("Поле ввода пусто")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HeardInTheEntry, TwoPlusTwoAnnouncesFour)
{
    Registers = CalculatorRegisters{};
    Heard heard;
    for (int number : {2, 17, 2, 19})
        ClickAsUser(Form1->BitBtn[static_cast<std::size_t>(number)]);
    EXPECT_EQ(heard.announced, (QStringList{QStringLiteral("2"), QStringLiteral("Поле ввода пусто"),
                                            QStringLiteral("2"), QStringLiteral("4")}));
}

TEST_F(HeardInTheEntry, NothingOfTheCaretOrSelectionWhileTheFocusIsElsewhere)
{
    Hold(QStringLiteral("12,5"), 0, 4);
    Form1->BitBtn[1]->setFocus(Qt::TabFocusReason);
    Heard heard;
    Form1->Edit1->SetSelection(1, 3);
    Form1->Edit1->SetCaretPosition(0);
    Form1->Edit1->SelectAll();
    EXPECT_EQ(heard.caretAndSelection, 0);
    Form1->Edit1->setFocus(Qt::TabFocusReason);
    Form1->Edit1->SetCaretPosition(2);
    EXPECT_GT(heard.caretAndSelection, 0);
}

// A menu item that opens a dialog first gives the focus back to the window's control: that
// focus is not told over the dialog, as a reader would announce the window again before it.
TEST_F(HeardInTheEntry, AControlsFocusIsNotToldOverADialogThatOpensAtOnce)
{
    Heard heard;
    TBitBtn *key = Form1->BitBtn[17];
    key->setFocus(Qt::PopupFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard.focused, std::vector<QObject *>{key}) << "a focus told on its own";

    heard.Forget();
    Form1->Edit1->setFocus(Qt::PopupFocusReason);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Брусвена"), QStringLiteral("1"));
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(std::find(heard.focused.begin(), heard.focused.end(), Form1->Edit1) ==
                heard.focused.end());
    box.hide();
}

// The text controls of the three windows, each asked for every kind of item at the end of a
// long text and at every offset of a short one: Qt's own search never returned at the end.
QAccessibleTextInterface *TextOf(QWidget *control)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    return face == nullptr ? nullptr : face->textInterface();
}

void ExpectEveryItemAnswered(QAccessibleTextInterface *text)
{
    ASSERT_NE(text, nullptr);
    const int length = text->characterCount();
    for (const QAccessible::TextBoundaryType kind :
         {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
          QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
        for (int offset = std::max(0, length - 300); offset <= length; ++offset) {
            int start = 0;
            int end = 0;
            text->textAtOffset(offset, kind, &start, &end);
            EXPECT_LE(start, std::max(offset, 0)) << kind << " at " << offset;
            text->textBeforeOffset(offset, kind, &start, &end);
            text->textAfterOffset(offset, kind, &start, &end);
        }
    }
}

TEST(HeardInTheTexts, EveryTextItemOfTheEntryIsAnswered)
{
    for (const QString &text : {QStringLiteral("127"), QStringLiteral("12,5"), kLongText}) {
        Form1->Edit1->SetWholeText(text);
        ExpectEveryItemAnswered(TextOf(Form1->Edit1));
        // Ctrl+Right to the end: the last word is read.
        int start = 0;
        int end = 0;
        EXPECT_EQ(TextOf(Form1->Edit1)
                      ->textAtOffset(static_cast<int>(text.size()), QAccessible::WordBoundary,
                                     &start, &end),
                  text.mid(text.lastIndexOf(QRegularExpression(QStringLiteral("[ ,]"))) + 1));
    }
    Form1->Edit1->SetWholeText({});
}

TEST(HeardInTheTexts, EveryTextItemOfHelpAndAboutIsAnswered)
{
    for (TForm *form : std::initializer_list<TForm *>{Form2, Form3})
        for (QPlainTextEdit *memo : form->findChildren<QPlainTextEdit *>())
            ExpectEveryItemAnswered(TextOf(memo));
}

TEST(HeardInTheTexts, EveryTextItemOfTheErrorBoxIsAnswered)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Брусвена"),
                    QStringLiteral("'a' is not a valid floating point value."));
    box.show();
    QLabel *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    ExpectEveryItemAnswered(TextOf(label));
}

} // namespace
