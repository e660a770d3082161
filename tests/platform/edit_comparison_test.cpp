// The edit box beside a plain QLineEdit, which lays its whole text out: the same random keys,
// clicks, drags, input-method commits, drops, context-menu commands, undo and redo, on texts long
// and short, leave the same text, caret, selection, clipboard, primary selection and undo state;
// clicks and drags at the same pixels of the text land where the plain line edit's land.
#include "tests/support/gui_harness.h"

#include "tests/platform/beside_plain.h"
#include "tests/support/named_rows.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

using TestRows::PrintTo;

// The seed: BRUSVENA_EDIT_SEED where it is set, otherwise the day's, so that each day's runs
// try other input. Every failure names it.
unsigned Seed()
{
    if (const char *seed = std::getenv("BRUSVENA_EDIT_SEED"))
        return static_cast<unsigned>(std::strtoul(seed, nullptr, 10));
    return static_cast<unsigned>(QDate::currentDate().toJulianDay());
}

int Steps()
{
    const char *steps = std::getenv("BRUSVENA_EDIT_STEPS");
    return steps != nullptr ? std::atoi(steps) : 1500;
}

// Words of every length: a run of digits longer than a window, numbers with separators, spaces
// of several kinds, a character outside the BMP, a combining accent, a control character.
QString MixedText(int length)
{
    const QString pieces[] = {
        QStringLiteral("12,5 "),
        QStringLiteral("ab cd-e "),
        QStringLiteral("x\U0001F600y "),
        QStringLiteral("e\u0301t\u00A0"),
        QStringLiteral("a\\b\t"),
        QStringLiteral("\u0001z.. "),
        QStringLiteral("слово "),
        QStringLiteral("(1+2)*3 "),
        QStringLiteral("a\u0308o\u0308u\u0308e\u0301\u0323 "),
        QStringLiteral("и\u0306ё\u0308 7"),
    };
    QString text;
    int round = 0;
    while (text.size() < length) {
        text += pieces[round % std::size(pieces)];
        if (round % 7 == 3)
            text += QString(round % 3 == 0 ? 2 * TEdit::kWindowReach + 700 : 300, u'7');
        ++round;
    }
    return text.first(length);
}

// Where a line edit shows a position of the whole text: the first of the pixels that put the
// caret there. The edit box shows a window of a long text, which starts offset into it.
std::optional<QPoint> PointOf(QLineEdit &edit, qsizetype position, qsizetype offset)
{
    const int y = edit.height() / 2;
    for (int x = 1; x < edit.width() - 1; ++x)
        if (edit.cursorPositionAt(QPoint(x, y)) + offset == position)
            return QPoint(x, y);
    return std::nullopt;
}

qsizetype WindowStart(const TEdit &edit) { return edit.CaretPosition() - edit.cursorPosition(); }

void Drop(QLineEdit &edit, QPoint at, const QString &text)
{
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&edit, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&edit, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&edit, &drop);
}

void Commit(QLineEdit &edit, const QString &text, int replacementStart, int replacementLength)
{
    QInputMethodEvent event;
    event.setCommitString(text, replacementStart, replacementLength);
    QApplication::sendEvent(&edit, &event);
}

const char *const kMenuCommands[] = {"&Undo",  "&Redo",  "Cu&t",      "&Copy",
                                     "&Paste", "Delete", "Select All"};

struct StartCase
{
    const char *name;
    int length;
    // A seed of the row's own, which the row always plays; 0: the day's, or BRUSVENA_EDIT_SEED.
    unsigned seed = 0;
};

class PlainLineEditComparison : public ::testing::TestWithParam<StartCase>
{
protected:
    void SetUp() override
    {
        form.SetClientSize(320, 80);
        edit->setGeometry(0, 0, 300, 28);
        plain->setGeometry(0, 40, 300, 28);
        plain->setMaxLength(std::numeric_limits<int>::max());
        // The same font, so that a pixel of one shows what the same pixel of the other shows.
        plain->setFont(edit->font());
        // Neither takes the focus: a plain line edit that loses it drops its selection.
        edit->setFocusPolicy(Qt::NoFocus);
        plain->setFocusPolicy(Qt::NoFocus);
        form.show();
        // Activated once and for all: a plain line edit without the focus drops its selection
        // whenever its window is activated.
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QCoreApplication::processEvents();
        // Each double click is waited out before the next input.
        doubleClick_ = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(25);
    }
    void TearDown() override
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(doubleClick_);
        QApplication::clipboard()->clear();
    }

    // Runs one input on both, the plain line edit first, each from the same clipboard and
    // primary selection.
    void OnBoth(const std::function<void(QLineEdit &, bool isEdit)> &input)
    {
        QClipboard *clipboard = QApplication::clipboard();
        const QString clip = random() % 4 ? QStringLiteral("9 9") : QString(5000, u'3');
        const QString primary = random() % 2 ? QStringLiteral("4,4") : QString(3000, u'2');
        const auto prepare = [&] {
            clipboard->setText(clip);
            if (clipboard->supportsSelection())
                clipboard->setText(primary, QClipboard::Selection);
        };
        prepare();
        input(*plain, false);
        plainClipboard = clipboard->text();
        plainPrimary = Primary();
        // Two faults of Qt's line edit that the edit box does not copy: a redo can leave a
        // selection that starts before the text (and offer it to the primary selection), or the
        // caret past the text's end. Either would break the next edit; the plain line edit is
        // set right without ending a step of its history.
        if (plain->hasSelectedText() && plain->selectionStart() < 0) {
            plain->deselect();
            plainPrimary = clipboard->supportsSelection() ? primary : QString();
        }
        if (plain->cursorPosition() > plain->text().size())
            plain->setSelection(static_cast<int>(plain->text().size()), 0);
        prepare();
        input(*edit, true);
    }

    // A position where a click lands in both: one under a pixel of the edit box that the
    // plain line edit shows too.
    std::optional<qsizetype> ShownPosition()
    {
        edit->repaint();
        plain->repaint();
        for (int attempt = 0; attempt < 10; ++attempt) {
            const int x = 1 + static_cast<int>(random() % (edit->width() - 2));
            const qsizetype position =
                edit->cursorPositionAt(QPoint(x, edit->height() / 2)) + WindowStart(*edit);
            if (PointOf(*plain, position, 0))
                return position;
        }
        return std::nullopt;
    }
    bool NearWindowEdge(qsizetype position) const
    {
        const qsizetype start = WindowStart(*edit);
        const qsizetype end = start + edit->text().size();
        const qsizetype near = kWindowMargin + 100;
        return (start > 0 && position - start < near) ||
               (end < edit->WholeText().size() && end - position < near);
    }
    QPoint At(QLineEdit &line, bool isEdit, qsizetype position)
    {
        const auto point = PointOf(line, position, isEdit ? WindowStart(*edit) : 0);
        EXPECT_TRUE(point.has_value()) << "position " << position << " is not shown";
        return point.value_or(QPoint(1, line.height() / 2));
    }

    std::string Step();
    // A step that gives no input leaves the clipboards as they are.
    void KeepClipboards()
    {
        plainClipboard = QApplication::clipboard()->text();
        plainPrimary = Primary();
    }

    TForm form;
    TEdit *edit = new TEdit(form.Client());
    QLineEdit *plain = new QLineEdit(form.Client());
    std::mt19937 random{Seed()};
    QString plainClipboard;
    QString plainPrimary;
    int doubleClick_ = 0;
};

std::string PlainLineEditComparison::Step()
{
    const qsizetype length = plain->text().size();
    const unsigned choice = random() % 40;
    if (length < 20 || choice == 0) {
        const QString start = MixedText(random() % 3 ? GetParam().length : 40);
        edit->SetWholeText(start);
        plain->setText(start);
        KeepClipboards();
        return "anew, " + std::to_string(start.size()) + " long";
    }
    if (choice < 4) {
        const auto [anchor, caret] = RandomSelection(random, length);
        Select(*edit, anchor, caret);
        Select(*plain, anchor, caret);
        KeepClipboards();
        return "select " + std::to_string(anchor) + ".." + std::to_string(caret);
    }
    if (choice < 12) {
        const auto position = ShownPosition();
        if (!position) {
            KeepClipboards();
            return "no click";
        }
        unsigned kind = random() % 8;
        const bool shift = random() % 3 == 0;
        const auto target = ShownPosition();
        const auto between = ShownPosition();
        const QString dropped = random() % 2 ? QStringLiteral("8 8") : QString(600, u'6');
        // A press near the window's edge moves the window, and the field's view with it: the
        // later points of a drag or a drop, found before, would no longer show what they did.
        // Those become plain clicks there.
        if ((kind == 4 || kind == 7) && NearWindowEdge(*position))
            kind = 0;
        OnBoth([&](QLineEdit &line, bool isEdit) {
            const QPoint at = At(line, isEdit, *position);
            switch (kind) {
            case 0:
            case 1:
                QTest::mouseClick(&line, Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier,
                                  at);
                break;
            case 2:
                QTest::mouseDClick(&line, Qt::LeftButton, {}, at);
                break;
            case 3:
                QTest::mouseDClick(&line, Qt::LeftButton, {}, at);
                QTest::mouseClick(&line, Qt::LeftButton, {}, at);
                break;
            case 4: {
                // A drag over one shown position to another.
                const QPoint over = between ? At(line, isEdit, *between) : at;
                const QPoint to = target ? At(line, isEdit, *target) : at;
                QTest::mousePress(&line, Qt::LeftButton, {}, at);
                QTest::mouseMove(&line, over);
                QTest::mouseMove(&line, to);
                QTest::mouseRelease(&line, Qt::LeftButton, {}, to);
                break;
            }
            case 5: {
                // A drag that leaves the field downwards or upwards, past the mouse's quick
                // selection of the whole rest of the text.
                const int beyond =
                    QGuiApplication::styleHints()->mouseQuickSelectionThreshold() + 3;
                const QPoint to = at + QPoint(0, shift ? -beyond : beyond);
                QTest::mousePress(&line, Qt::LeftButton, {}, at);
                QTest::mouseMove(&line, to);
                QTest::mouseRelease(&line, Qt::LeftButton, {}, to);
                break;
            }
            case 6:
                QTest::mouseClick(&line, Qt::MiddleButton, {}, at);
                break;
            default:
                Drop(line, at, dropped);
                break;
            }
        });
        // A press soon after a double click is a third click; the next click is not. The
        // plain line edit learns that the time is up from a timer, which has to be delivered.
        if (kind == 2 || kind == 3) {
            QTest::qWait(2 * QApplication::doubleClickInterval());
            QCoreApplication::processEvents();
        }
        const char *const names[] = {"click", "click",    "double click", "triple click",
                                     "drag",  "drag out", "middle click", "drop"};
        return std::string(names[kind]) + (shift ? " with Shift" : "") + " at " +
               std::to_string(*position);
    }
    if (choice >= 37) {
        // A click, or a drag over the characters between two pixels (combining marks among
        // them), at the same places of the text in both fields: the pixels of the plain line
        // edit are those of the edit box moved by the distance between their carets.
        edit->repaint();
        plain->repaint();
        const auto caretX = [](QLineEdit &line) {
            return line.inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
        };
        const int dx = caretX(*plain) - caretX(*edit);
        const bool drag = choice > 37;
        const int inside = edit->width() - 2;
        const int from = 1 + static_cast<int>(random() % inside);
        const int to = 1 + static_cast<int>(random() % inside);
        const auto shown = [&](int x) { return x + dx >= 1 && x + dx <= inside; };
        // A tab stands at the next tab stop from the start of the line: in a window of a long
        // text that start is the window's, and the characters after a tab in it are placed
        // otherwise than in the whole text.
        const int lastShown = edit->cursorPositionAt(QPoint(edit->width(), edit->height() / 2));
        const bool tabbed = WindowStart(*edit) > 0 && edit->text().left(lastShown).contains(u'\t');
        if (!shown(from) || !shown(to) || tabbed) {
            KeepClipboards();
            return "no pixel click";
        }
        OnBoth([&](QLineEdit &line, bool isEdit) {
            const int shift = isEdit ? 0 : dx;
            const int y = line.height() / 2;
            const QPoint at(from + shift, y);
            if (!drag) {
                QTest::mouseClick(&line, Qt::LeftButton, {}, at);
                return;
            }
            const QPoint end(to + shift, y);
            QTest::mousePress(&line, Qt::LeftButton, {}, at);
            QTest::mouseMove(&line, (at + end) / 2);
            QTest::mouseMove(&line, end);
            QTest::mouseRelease(&line, Qt::LeftButton, {}, end);
        });
        return std::string(drag ? "pixel drag " : "pixel click ") + std::to_string(from) +
               (drag ? " to " + std::to_string(to) : std::string()) + ", the plain line edit " +
               std::to_string(dx) + " pixels on";
    }
    if (choice < 15) {
        const char *command = kMenuCommands[random() % std::size(kMenuCommands)];
        OnBoth([&](QLineEdit &line, bool) { RunMenuCommand(line, command); });
        return std::string("menu ") + command;
    }
    if (choice < 17) {
        // A commit that may replace text around the caret, within the text. (Qt's line edit
        // keeps a replacement that reaches past the text's end as a selection.)
        const QString text = random() % 3 ? QStringLiteral("ж") : QStringLiteral("12 3");
        const qsizetype caret = plain->cursorPosition();
        const bool selected = plain->hasSelectedText();
        const int start = caret > 0 && !selected ? -static_cast<int>(random() % 2) : 0;
        const int replaced =
            selected ? 0
                     : static_cast<int>(std::min<qsizetype>(random() % 3, length - caret - start));
        OnBoth([&](QLineEdit &line, bool) { Commit(line, text, start, replaced); });
        return "input method " + text.toStdString() + " over " + std::to_string(start) + "+" +
               std::to_string(replaced);
    }
    const Key &key = kKeys[random() % std::size(kKeys)];
    OnBoth([&](QLineEdit &line, bool) { Press(&line, key); });
    return "key " + KeyName(key);
}

TEST_P(PlainLineEditComparison, LeavesTheSameTextCaretSelectionAndHistory)
{
    const unsigned seed = GetParam().seed != 0 ? GetParam().seed : Seed();
    random.seed(seed);
    SCOPED_TRACE("seed " + std::to_string(seed) +
                 (GetParam().seed != 0 ? " (the row's own)" : " (BRUSVENA_EDIT_SEED)"));
    const QString start = MixedText(GetParam().length);
    edit->SetWholeText(start);
    plain->setText(start);
    std::deque<std::string> done;
    for (int step = 0; step < Steps(); ++step) {
        done.push_back(Step());
        if (done.size() > 6)
            done.pop_front();
        std::ostringstream trail;
        for (const std::string &what : done)
            trail << "\n  " << what;
        Seen expected = SeenIn(*plain);
        expected.clipboard = plainClipboard;
        expected.primary = plainPrimary;
        ASSERT_EQ(SeenIn(*edit), expected) << "step " << step << ", the last steps:" << trail.str();
        if (expected.text.size() > TEdit::kLongText)
            ASSERT_LE(edit->text().size(), kWidestWindow) << "step " << step;
        else
            ASSERT_EQ(edit->text(), expected.text) << "a short text is shown whole";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, PlainLineEditComparison,
                         // The day's seeds find new cases; the fixed ones keep those that found
                         // faults before.
                         ::testing::Values(StartCase{"Long", 12000},
                                           StartCase{"JustLong", TEdit::kLongText + 1},
                                           StartCase{"Short", 3000},
                                           StartCase{"LongWithSeed20261220", 12000, 20261220},
                                           StartCase{"LongWithSeed20261221", 12000, 20261221},
                                           StartCase{"ShortWithSeed20261220", 3000, 20261220}),
                         TestRows::ByName);

} // namespace
