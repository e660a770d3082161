// Keys in the entry on the 20,000-character and the 1 MiB texts, each until the field has been
// laid out and drawn anew: a digit typed in the middle and taken back by Backspace (the shown
// window laid out again), End and Home (the window made anew at either end), Right and Left
// inside the window (nothing laid out), and the calculator's digit key (the whole text set anew
// with a digit more at its end). Each with the text shaped, as the field lays it
// out, beside the same field with shaping turned off; the 20,000 characters also in a plain
// line edit, which lays its whole text out. Runs on Qt's offscreen platform.
#include "bench/ratio_reporter.h"

#include "platform/entry/edit.h"
#include "platform/form.h"
#include "platform/look.h"

#include <QApplication>
#include <QTest>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Field
{
    Shaped,
    Unshaped,
    Plain
};

// Digits, 1 to 9 and 0 over and over: the windows at either end hold different texts, as the
// line edit lays out only a text that differs from the one it has.
QString Digits(qsizetype length)
{
    QString text(length, u'0');
    for (qsizetype i = 0; i < length; ++i)
        text[i] = QChar(static_cast<char16_t>(u'0' + (i + 1) % 10));
    return text;
}

// A field on a shown window, holding length digits with the caret in the middle.
struct Shown
{
    Shown(Field field, qsizetype length)
    {
        const QString text = Digits(length);
        QLineEdit *line = nullptr;
        if (field == Field::Plain) {
            line = new QLineEdit(form.Client());
            line->setMaxLength(std::numeric_limits<int>::max());
            line->setText(text);
            line->setCursorPosition(static_cast<int>(length / 2));
        } else {
            auto *edit = new TEdit(form.Client());
            edit->SetWholeText(text);
            edit->SetCaretPosition(length / 2);
            line = edit;
        }
        QFont font = SansSerifFont(16, FontStyle::Bold);
        if (field == Field::Unshaped)
            font.setStyleStrategy(QFont::PreferNoShaping);
        line->setFont(font);
        line->setGeometry(0, 0, 545, 28);
        form.SetClientSize(560, 40);
        form.show();
        line->setFocus();
        this->line = line;
        Press(Qt::Key_Right);
        Press(Qt::Key_Left);
    }
    void Press(Qt::Key key)
    {
        QTest::keyClick(line, key);
        line->repaint();
    }
    TForm form;
    QLineEdit *line = nullptr;
};

void Keys(benchmark::State &state, Field field, qsizetype length, Qt::Key first, Qt::Key second)
{
    Shown shown(field, length);
    for (auto _ : state) {
        shown.Press(first);
        shown.Press(second);
    }
    state.counters["items"] = static_cast<double>(state.iterations() * 2);
}

// The calculator's digit key: the whole text set anew with a digit more at its end, then
// without it again, each until drawn.
void DigitKeys(benchmark::State &state, Field field, qsizetype length)
{
    Shown shown(field, length);
    auto *edit = static_cast<TEdit *>(shown.line);
    const QString text = edit->WholeText();
    const QString longer = text + QLatin1Char('7');
    for (auto _ : state) {
        edit->SetWholeText(longer);
        edit->repaint();
        edit->SetWholeText(text);
        edit->repaint();
    }
    state.counters["items"] = static_cast<double>(state.iterations() * 2);
}

struct Lengths
{
    const char *name;
    qsizetype length;
};
constexpr Lengths kLengths[] = {{"20000", 20000}, {"1MiB", qsizetype(1) << 20}};

struct KeyPair
{
    const char *name;
    Qt::Key first;
    Qt::Key second;
};
constexpr KeyPair kKeyPairs[] = {{"TypeAndErase", Qt::Key_5, Qt::Key_Backspace},
                                 {"EndAndHome", Qt::Key_End, Qt::Key_Home},
                                 {"RightAndLeft", Qt::Key_Right, Qt::Key_Left}};

// Each pair of keys on each text, shaped and not; typing also in the plain line edit on the
// shorter text. Returns the pairs whose ratios are printed.
std::vector<std::pair<std::string, std::string>> Register()
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const KeyPair &keys : kKeyPairs) {
        for (const Lengths &text : kLengths) {
            const std::string name = std::string(keys.name) + "_" + text.name;
            const auto add = [&](const std::string &label, Field field) {
                benchmark::RegisterBenchmark(label.c_str(), [=](benchmark::State &state) {
                    Keys(state, field, text.length, keys.first, keys.second);
                })->Unit(benchmark::kMicrosecond);
            };
            add(name, Field::Shaped);
            add(name + "_unshaped", Field::Unshaped);
            pairs.emplace_back(name, name + "_unshaped");
            if (keys.first == Qt::Key_5) {
                for (const Field field : {Field::Shaped, Field::Unshaped}) {
                    const bool shaped = field == Field::Shaped;
                    const std::string digit = std::string("DigitKey_") + text.name;
                    benchmark::RegisterBenchmark(
                        (digit + (shaped ? "" : "_unshaped")).c_str(),
                        [=](benchmark::State &state) { DigitKeys(state, field, text.length); })
                        ->Unit(benchmark::kMicrosecond);
                    if (shaped)
                        pairs.emplace_back(digit, digit + "_unshaped");
                }
            }
            if (keys.first == Qt::Key_5 && text.length == 20000) {
                add(name + "_plain", Field::Plain);
                pairs.emplace_back(name, name + "_plain");
            }
        }
    }
    return pairs;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyClassicLook();
    const auto pairs = Register();
    return RunAndPrintRatios(argc, argv, pairs);
}
