// The edit box as the eye sees it, beside a plain QLineEdit of the same size and font that lays
// its whole text out: clicks land, combining marks are drawn, and a long text scrolls as in the
// plain line edit, also where the edit box makes its shown window anew.
#include "tests/platform/beside_plain.h"

#include "platform/look.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both fields 300 by 28 pixels in the entry's font, one below the other, on a shown window.
struct Shown : BesidePlain
{
    explicit Shown(const QString &text)
        : BesidePlain(text)
    {
        form.SetClientSize(320, 80);
        edit->setGeometry(0, 0, 300, 28);
        plain->setGeometry(0, 40, 300, 28);
        for (QLineEdit *line : both) {
            line->setFont(SansSerifFont(16, FontStyle::Bold));
            // Neither draws a caret: where each stands is compared by its x.
            line->setFocusPolicy(Qt::NoFocus);
        }
        // The font as the edit box takes it, and the selection hidden as the edit box hides it
        // without the focus.
        plain->setFont(edit->font());
        QPalette palette = plain->palette();
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Highlight, palette.color(group, QPalette::Base));
            palette.setColor(group, QPalette::HighlightedText,
                             palette.color(group, QPalette::Text));
        }
        plain->setPalette(palette);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        Paint();
    }
    // Both painted, as after each input, which scrolls each to its caret.
    void Paint()
    {
        for (QLineEdit *line : both)
            line->repaint();
    }
    qsizetype WindowStart() const { return edit->CaretPosition() - edit->cursorPosition(); }
    // The position of the whole text that a press at x lands on, in either field.
    qsizetype EditLandsAt(int x) const
    {
        return WindowStart() + edit->cursorPositionAt(QPoint(x, edit->height() / 2));
    }
    qsizetype PlainLandsAt(int x) const
    {
        return plain->cursorPositionAt(QPoint(x, plain->height() / 2));
    }
    // What each field draws: its text, selection and caret, frame included.
    static QImage Drawn(QLineEdit &line)
    {
        return line.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Where the two draw otherwise: the count of differing pixels and the first of them.
    static std::string Differing(QLineEdit &one, QLineEdit &other)
    {
        const QImage a = Drawn(one);
        const QImage b = Drawn(other);
        if (a == b)
            return {};
        if (a.size() != b.size())
            return "other sizes";
        int count = 0;
        std::string first;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                    first = " pixels, the first at " + std::to_string(x) + "," + std::to_string(y);
        return count == 0 ? std::string() : std::to_string(count) + first;
    }
    // The caret's x in either field.
    static int CaretX(QLineEdit &line)
    {
        return line.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    }
};

// Texts with combining marks, short and long; a click every 2 pixels lands, and each text is
// drawn, as in the plain line edit. The long ones are shown through a window around the caret.
struct MarksCase
{
    const char *name;
    QString text;
    qsizetype caret;
};
void PrintTo(const MarksCase &row, std::ostream *out) { *out << row.name; }

QString Repeated(const QString &piece, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.first(length);
}

const QString kAccents =
    QStringLiteral("ab") + Repeated(QStringLiteral("e\u0301"), 16) + QStringLiteral("cd");

class CombiningMarks : public ::testing::TestWithParam<MarksCase>
{
};

TEST_P(CombiningMarks, ClicksLandAndMarksAreDrawnAsInAPlainLineEdit)
{
    const MarksCase &row = GetParam();
    Shown pair(row.text);
    for (QLineEdit *line : pair.both)
        Select(*line, row.caret, row.caret);
    pair.Paint();
    EXPECT_EQ(Shown::CaretX(*pair.edit), Shown::CaretX(*pair.plain));
    EXPECT_EQ(Shown::Differing(*pair.edit, *pair.plain), "") << "drawn otherwise";
    int differing = 0;
    std::string first;
    for (int x = 1; x < pair.edit->width() - 1; x += 2) {
        if (pair.EditLandsAt(x) == pair.PlainLandsAt(x))
            continue;
        if (differing++ == 0)
            first = "at x " + std::to_string(x) + ": " + std::to_string(pair.EditLandsAt(x)) +
                    " instead of " + std::to_string(pair.PlainLandsAt(x));
    }
    EXPECT_EQ(differing, 0) << first;
    // Real clicks at a few places, each from where the caret stood.
    for (int x = 5; x < pair.edit->width(); x += 37) {
        for (QLineEdit *line : pair.both)
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
        pair.Paint();
        ASSERT_EQ(pair.edit->CaretPosition(), pair.plain->cursorPosition()) << "click at " << x;
        ASSERT_EQ(Shown::CaretX(*pair.edit), Shown::CaretX(*pair.plain)) << "click at " << x;
        QTest::qWait(QApplication::doubleClickInterval() / 10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CombiningMarks,
    ::testing::Values(
        MarksCase{"AcuteAccents", kAccents, 0},
        MarksCase{"UmlautsAndBreves", QStringLiteral("a\u0308o\u0308u\u0308 и\u0306ё\u0308 12,5"),
                  3},
        MarksCase{"StackedMarks", QStringLiteral("e\u0301\u0323x\u0302\u0303\u0304y 7a7"), 0},
        MarksCase{"LongTextOfAccents", Repeated(kAccents, 20000), 11530},
        MarksCase{"LongTextNearItsEnd", Repeated(QStringLiteral("7e\u0301 "), 20000), 19990}),
    [](const auto &info) { return std::string(info.param.name); });

// Keys held and pressed on 20,000 digits, across the edit box's window moves both ways: after
// every key the caret stands at the same x, and the same characters are drawn, as in the plain
// line edit.
struct ViewCase
{
    const char *name;
    // Where the caret is put, then moved to inside the window made for it, each time painted.
    qsizetype caret;
    qsizetype then;
    std::vector<std::pair<Key, int>> keys; // each key, and how many times
};
void PrintTo(const ViewCase &row, std::ostream *out) { *out << row.name; }

class KeepsItsView : public ::testing::TestWithParam<ViewCase>
{
};

QString Digits(qsizetype length)
{
    QString text(length, u'0');
    for (qsizetype i = 0; i < length; ++i)
        text[i] = QChar(static_cast<char16_t>(u'0' + (i * 7 + i / 10) % 10));
    return text;
}

TEST_P(KeepsItsView, AcrossWindowMovesAsInAPlainLineEdit)
{
    const ViewCase &row = GetParam();
    Shown pair(Digits(20000));
    for (const qsizetype caret : {row.caret, row.then}) {
        for (QLineEdit *line : pair.both)
            Select(*line, caret, caret);
        pair.Paint();
    }
    qsizetype windowStart = pair.WindowStart();
    int moves = 0;
    int step = 0;
    for (const auto &[key, times] : row.keys) {
        for (int i = 0; i < times; ++i, ++step) {
            for (QLineEdit *line : pair.both)
                Press(line, key);
            pair.Paint();
            moves += pair.WindowStart() != windowStart;
            windowStart = pair.WindowStart();
            const std::string where = "step " + std::to_string(step) + ", " + KeyName(key) +
                                      ", caret " + std::to_string(pair.plain->cursorPosition());
            ASSERT_EQ(pair.edit->CaretPosition(), pair.plain->cursorPosition()) << where;
            ASSERT_EQ(pair.edit->SelLength(), pair.plain->selectedText().size()) << where;
            ASSERT_EQ(Shown::CaretX(*pair.edit), Shown::CaretX(*pair.plain)) << where;
            ASSERT_EQ(Shown::Differing(*pair.edit, *pair.plain), "") << where;
        }
    }
    EXPECT_GT(moves, 0) << "the window never moved";
}

const Key kRight{Qt::Key_Right, {}};
const Key kLeft{Qt::Key_Left, {}};
const Key kEnd{Qt::Key_End, {}};
const Key kHome{Qt::Key_Home, {}};
const Key kShiftEnd{Qt::Key_End, Qt::ShiftModifier};
const Key kShiftHome{Qt::Key_Home, Qt::ShiftModifier};
const Key kWordRight{Qt::Key_Right, Qt::ControlModifier};
const Key kFive{Qt::Key_5, {}};
const Key kBackspace{Qt::Key_Backspace, {}};

INSTANTIATE_TEST_SUITE_P(
    Moves, KeepsItsView,
    ::testing::Values(
        // The window made at 11,530 moves once the caret passes 13,066 or 9,993.
        ViewCase{"RightHeld", 11530, 13000, {{kRight, 150}}},
        ViewCase{"LeftHeld", 11530, 10060, {{kLeft, 150}}},
        ViewCase{"EndAfterAMove", 11530, 13000, {{kRight, 100}, {kEnd, 1}, {kLeft, 40}}},
        ViewCase{"HomeAfterAMove", 11530, 10060, {{kLeft, 100}, {kHome, 1}, {kRight, 40}}},
        ViewCase{"ShiftEndAfterAMove", 11530, 13000, {{kRight, 100}, {kShiftEnd, 1}}},
        ViewCase{"ShiftHomeAfterAMove", 11530, 10060, {{kLeft, 100}, {kShiftHome, 1}}},
        ViewCase{"ShiftHomeThenShiftEnd",
                 11530,
                 13000,
                 {{kRight, 100}, {kShiftHome, 1}, {kShiftEnd, 1}}},
        ViewCase{"BackAndForth", 1000, 1000, {{kEnd, 1}, {kHome, 1}, {kEnd, 1}, {kLeft, 60}}},
        ViewCase{"AWordToTheEnd", 11530, 13000, {{kWordRight, 1}, {kLeft, 60}}},
        // Typing widens the window in place up to 4,098 characters, then keeps its start
        // until the caret nears its end.
        ViewCase{"TypingInTheMiddle", 11530, 13000, {{kFive, 90}, {kLeft, 10}, {kBackspace, 90}}}),
    [](const auto &info) { return std::string(info.param.name); });

// The caret's trips that set the new window's scroll are silent: where the window moves, the
// line edit signals (and a screen reader hears) only the new text, which puts its caret at the
// end, and the caret's move from there to where it stands.
TEST(WindowMove, SignalsOnlyTheNewTextAndTheCaret)
{
    Shown pair(Digits(20000));
    for (const qsizetype caret : {11530, 13060}) {
        Select(*pair.edit, caret, caret);
        pair.Paint();
    }
    QSignalSpy moves(pair.edit, &QLineEdit::cursorPositionChanged);
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                              Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Home}) {
        moves.clear();
        const qsizetype start = pair.WindowStart();
        QTest::keyClick(pair.edit, key);
        pair.Paint();
        if (pair.WindowStart() == start)
            continue;
        const int end = static_cast<int>(pair.edit->text().size());
        ASSERT_GE(moves.count(), 1);
        for (const QList<QVariant> &move : moves) {
            const int to = move.at(1).toInt();
            EXPECT_TRUE(to == end || to == pair.edit->cursorPosition()) << "a move to " << to;
        }
        EXPECT_EQ(moves.last().at(1).toInt(), pair.edit->cursorPosition());
    }
}

} // namespace
