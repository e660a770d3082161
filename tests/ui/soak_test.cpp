// A long random session on the real main window: keys clicked as a user clicks them (all but
// the exit key), the menu's copy, paste, Help and About, texts typed and pasted (control
// characters, line breaks, invalid UTF-8, right-to-left marks, markup, format directives),
// powers with bounded exponents, every box and window answered as it comes. After every event
// the registers and the entry text equal a plain replay of the same keys on the core.
//
// BRUSVENA_SOAK_EVENTS sets the number of events (10000 by default), BRUSVENA_SOAK_SEED the
// random seed.
#include "tests/support/gui_harness.h"
#include "tests/support/user_input.h"

#include "calc/faults.h"
#include "calc/key_table.h"
#include "calc/number_text.h"
#include "calc/registers.h"
#include "platform/application.h"
#include "ui/unit1.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// The key ids of BitBtn1 to BitBtn33 as the key table of the window names them; BitBtn27, the
// exit key, has none.
const char *const kKeyIds[34] = {nullptr, "1",   "2",   "3",   "4",   "5",   "6",   "7",   "8",
                                 "9",     "0",   "sin", "cos", "tg",  "ctg", "M1+", "M1-", "+",
                                 "-",     "=",   "*",   "/",   "C",   "1/x", "x^y", ",",   "sqrt",
                                 nullptr, "MP1", "MC1", "M2+", "MC2", "MP2", "M2-"};

// Texts that a user might type or paste, hostile ones among them.
const char *const kTexts[] = {"0",
                              "7",
                              "12,5",
                              "-3",
                              "1E308",
                              "1E309",
                              "-1E308",
                              "1E-320",
                              "2147483647",
                              "$FF",
                              "0x10",
                              "4096",
                              "-4096",
                              "12a",
                              "1.5",
                              " 5 ",
                              "",
                              "1,0000001",
                              "0,5",
                              "-0",
                              "90",
                              "1E5000",
                              "<b>1</b>",
                              "&amp;",
                              "%s%n%d",
                              "\xE2\x80\x8F"
                              "5",
                              "\xE2\x80\xAE"
                              "12",
                              "1\xEF\xBB\xBF",
                              "\xD0\x9F\xD1\x80\xD0\xB8",
                              "9999999999999999999999",
                              "1e-5",
                              "1E+5"};

// Bytes that only the clipboard can carry into the entry: a NUL, line breaks, a tab, invalid
// UTF-8 (stray bytes, a cut sequence, an encoded surrogate).
const QByteArray kHostile[] = {QByteArray("1\0"
                                          "2",
                                          3),
                               "1\n2",
                               "3\r\n",
                               "\t4",
                               "\xFF\xFE"
                               "5",
                               "6\xC3",
                               "\xED\xA0\x80"};

std::uint32_t Seed()
{
    const char *seed = std::getenv("BRUSVENA_SOAK_SEED");
    return seed != nullptr ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 12u;
}

int Events()
{
    const char *events = std::getenv("BRUSVENA_SOAK_EVENTS");
    return events != nullptr ? std::atoi(events) : 10000;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameRegisters(const CalculatorRegisters &a, const CalculatorRegisters &b)
{
    return a.Operation == b.Operation && SameBits(a.FirstOperand, b.FirstOperand) &&
           SameBits(a.SecondOperand, b.SecondOperand) && SameBits(a.Result, b.Result) &&
           SameBits(a.AngleRadians, b.AngleRadians) && a.Exponent == b.Exponent &&
           SameBits(a.Memory1, b.Memory1) && SameBits(a.Memory2, b.Memory2);
}

std::string Shown(const CalculatorRegisters &r)
{
    char out[256];
    std::snprintf(out, sizeof out,
                  "op %d first %.17g second %.17g result %.17g angle %.17g "
                  "exponent %d m1 %.17g m2 %.17g",
                  r.Operation, r.FirstOperand, r.SecondOperand, r.Result, r.AngleRadians,
                  r.Exponent, r.Memory1, r.Memory2);
    return out;
}

// Answers every box and modal window at once, from inside its own loop: the box with its OK
// button, Help and About with their close result. What the boxes said is kept.
class Answerer
{
public:
    Answerer()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Answer(); });
        timer_.start();
    }
    std::vector<QString> TakeBoxes() { return std::exchange(boxes_, {}); }
    int Windows() const { return windows_; }

private:
    void Answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes_.push_back(box->text());
            box->button(QMessageBox::Ok)->click();
        } else if (auto *form = dynamic_cast<TForm *>(modal); form != nullptr && form != Form1) {
            ++windows_;
            form->SetModalResult(mrCancel);
        }
    }

    QTimer timer_;
    std::vector<QString> boxes_;
    int windows_ = 0;
};

// The offscreen platform says for every box that it cannot raise it; thousands of boxes would
// bury a failure's report.
QtMessageHandler previousHandler = nullptr;
void DropPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        previousHandler(type, context, message);
}

TEST(Soak, RandomUseOfTheWindowMatchesAPlainReplayOnTheCore)
{
    previousHandler = qInstallMessageHandler(DropPlatformNotes);
    Registers = CalculatorRegisters{};
    Form1->Edit1->clear();
    Form1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    ModalWatch::TakeBoxes();

    CalculatorRegisters replay = Registers;
    PlainEntryField replayEntry;
    std::vector<std::string> faults; // the replay's fault messages not yet seen in a box
    Answerer answerer;
    std::mt19937 random(Seed());
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int events = Events();
    int keys = 0, texts = 0, menus = 0, boxes = 0;

    for (int event = 0; event < events; ++event) {
        const int kind = pick(100);
        std::string what;
        if (kind < 70) {
            int number = 0;
            do
                number = 1 + pick(33);
            while (kKeyIds[number] == nullptr);
            // A power's loop takes its exponent's count of steps: keep it short.
            if (std::strcmp(kKeyIds[number], "=") == 0 && replay.Operation == '^') {
                try {
                    const std::int32_t exponent = StrToInt(replayEntry.ReadText());
                    if (exponent > 4096 || exponent < -4096)
                        continue;
                } catch (const EConvertError &) {
                }
            }
            what = std::string("key ") + kKeyIds[number];
            ClickAsUser(Form1->BitBtn[static_cast<std::size_t>(number)]);
            try {
                FindKey(kKeyIds[number])(replay, replayEntry);
            } catch (const Exception &fault) {
                faults.push_back(fault.Message());
            }
            ++keys;
        } else if (kind < 80) {
            // Typed at the end of the entry, as the keyboard types it.
            const std::string text = kTexts[pick(std::size(kTexts))];
            what = "typed " + text;
            Form1->Edit1->setFocus(Qt::OtherFocusReason);
            Form1->Edit1->SetCaretPosition(Form1->Edit1->WholeText().size());
            for (const QChar c : QString::fromStdString(text))
                QTest::sendKeyEvent(QTest::Click, Form1->Edit1, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            ++texts;
        } else if (kind < 92) {
            // Pasted over the whole entry, at its end or over a part of it.
            QMimeData *data = new QMimeData;
            if (pick(3) == 0)
                data->setData(QStringLiteral("text/plain"), kHostile[pick(std::size(kHostile))]);
            else
                data->setText(QString::fromStdString(kTexts[pick(std::size(kTexts))]));
            what = "pasted " + data->text().toStdString();
            QApplication::clipboard()->setMimeData(data);
            const int length = static_cast<int>(Form1->Edit1->WholeText().size());
            const int from = pick(length + 1);
            Form1->Edit1->SetSelection(from, from + pick(length - from + 1));
            Form1->N5.Action()->trigger();
            ++texts;
        } else {
            const int item = pick(5);
            what = "menu " + std::to_string(item);
            if (item == 0) {
                Form1->Edit1->SelectAll();
                Form1->N4.Action()->trigger();
            } else if (item == 1) {
                Form1->N5.Action()->trigger();
            } else if (item == 2) {
                Form1->N7.Action()->trigger();
            } else if (item == 3) {
                Form1->N8.Action()->trigger();
            } else {
                Form1->Edit1->clear(); // a user's own deletion
            }
            ++menus;
        }
        // The typed and pasted texts, and the clipboard's, go to the replay as the entry shows
        // them; the keys must leave the same text as the core does.
        if (what.rfind("key ", 0) != 0)
            replayEntry.ReplaceText(Form1->Edit1->Text());

        const std::vector<QString> seen = answerer.TakeBoxes();
        boxes += static_cast<int>(seen.size());
        ASSERT_EQ(seen.size(), faults.size()) << "event " << event << ", " << what;
        // A long message is shortened for the eye; the short ones are shown whole.
        for (std::size_t i = 0; i < seen.size(); ++i)
            if (faults[i].size() < 900) {
                EXPECT_EQ(seen[i], ErrorBoxText(faults[i])) << "event " << event << ", " << what;
            }
        faults.clear();
        ASSERT_TRUE(SameRegisters(Registers, replay))
            << "event " << event << ", " << what << "\n window " << Shown(Registers) << "\n replay "
            << Shown(replay);
        ASSERT_EQ(Form1->Edit1->Text(), replayEntry.ReadText())
            << "event " << event << ", " << what;
        ASSERT_TRUE(Form1->isVisible()) << "event " << event << ", " << what;
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "event " << event << ", " << what;
    }
    EXPECT_TRUE(ModalWatch::TakeBoxes().empty()) << "a box went unanswered";
    EXPECT_EQ(ModalWatch::StuckWindows(), 0);
    qInstallMessageHandler(previousHandler);
    std::printf("%d events: %d keys, %d boxes, %d texts, %d menu commands, %d windows\n", events,
                keys, boxes, texts, menus, answerer.Windows());
}

} // namespace
