/*
 * Exercises the platform layer with live windows, from the pure text rules for titles and box
 * messages up to clicks, faults, modal showings and frames. main creates the application object
 * and two forms that the fixture-based tests share, and the fixture shows and activates the first
 * before each test. A fault test puts a throwing lambda in a key's OnClick, clicks through the
 * window system, lets the modal watch read and dismiss the box, and then examines what TakeBoxes
 * returns. Since forms, hooks, font and fault sink outlive a single test, whatever a test changes
 * there has to be put back.
 */
#include "tests/support/gui_harness.h"
#include "tests/support/user_input.h"

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dispatch.h"
#include "platform/form.h"
#include "platform/menu.h"
#include "tests/support/named_rows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TestRows::PrintTo;

// A window with one key whose click runs whatever the test sets.
class KeyForm : public TForm
{
public:
    KeyForm()
    {
        // The client size comes without the frame, and both keys are children of Client(), so
        // their coordinates count from the corner of that area.
        SetClientSize(200, 100);
        Key = new TBitBtn(Client());
        Key->setGeometry(10, 10, 80, 30);
        Key->setText(QStringLiteral("key"));
        Other = new TBitBtn(Client());
        Other->setGeometry(100, 10, 80, 30);
    }
    TBitBtn *Key;
    TBitBtn *Other;
};

// Both are set by CreateForm in main before the tests run and given up through DestroyForms after
// them. Tests borrow them and must not delete them.
KeyForm *MainWindow = nullptr;
KeyForm *Dialog = nullptr;

class PlatformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainWindow->show();
        MainWindow->activateWindow();
        // A widget takes the keyboard focus only in an active window, so this wait has to come
        // before setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainWindow));
        MainWindow->Key->setFocus();
        // Boxes left from an earlier test are dropped, so that the counts a test reads are its
        // own.
        ModalWatch::TakeBoxes();
    }
    void TearDown() override
    {
        // Handlers capture the test's locals by reference. Left in place, the next click on the
        // key would reach variables that no longer exist.
        MainWindow->Key->OnClick = nullptr;
        // A modal window that the watch had to close by itself becomes a failure here, even when
        // the test's own checks passed.
        EXPECT_EQ(ModalWatch::StuckWindows(), 0);
    }
};

struct TitleCase
{
    // Becomes the last part of the test's name, so it has to be unique in its table and hold only
    // letters, digits and underscores.
    const char *name;
    QString path;
    QString title;
};

using ApplicationTitle = ::testing::TestWithParam<TitleCase>;

TEST_P(ApplicationTitle, FollowsTheProgramFileName)
{
    EXPECT_EQ(TitleFromProgramPath(GetParam().path), GetParam().title);
}

// The rows pin the rule: the directory goes, the rest ends at the first dot, the first letter
// keeps its case and the others become small. So "/mnt/c/CALC.EXE" gives "CALC" and then "Calc",
// while ".hidden" is cut at once and gives an empty title.
INSTANTIATE_TEST_SUITE_P(
    Paths, ApplicationTitle,
    ::testing::Values(TitleCase{"UpperCaseWithExtension", "/mnt/c/CALC.EXE", "Calc"},
                      TitleCase{"CutAtFirstDot", "/opt/Calc.Old.exe", "Calc"},
                      TitleCase{"PlainName", "/usr/local/bin/brusvena", "brusvena"},
                      TitleCase{"NoDirectory", "CALC", "Calc"},
                      TitleCase{"FirstKeepsItsCase", "/bin/bRUSVENA", "brusvena"},
                      TitleCase{"Cyrillic", "/bin/БРУСВЕНА.bin", "Брусвена"},
                      TitleCase{"DotFirst", "/bin/.hidden", ""},
                      TitleCase{"DirectoryDotsIgnored", "/home/a.b/calc", "calc"}),
    TestRows::ByName);

struct BoxTextCase
{
    const char *name;
    std::string message;
    QString shown;
};

using ErrorBoxTextRule = ::testing::TestWithParam<BoxTextCase>;

TEST_P(ErrorBoxTextRule, AppendsAPointAfterCodesAbove46)
{
    EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().shown);
}

// The code of the last character decides. "/" is 47 and gets a point; "-" is 45, ")" is 41 and the
// point itself is 46, so they get none. The non-ASCII row is UTF-8 input and must be decoded
// before the point is added, and an empty message has no last character and stays empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextRule,
    ::testing::Values(BoxTextCase{"Letter", "Floating point overflow", "Floating point overflow."},
                      BoxTextCase{"Digit", "value 7", "value 7."},
                      BoxTextCase{"Apostrophe", "'7a' is", "'7a' is."},
                      BoxTextCase{"Point", "Done.", "Done."},
                      BoxTextCase{"Parenthesis", "(x)", "(x)"},
                      BoxTextCase{"Exclamation", "Stop!", "Stop!"},
                      BoxTextCase{"Blank", "trailing ", "trailing "},
                      BoxTextCase{"HyphenIs45", "a-", "a-"}, BoxTextCase{"SlashIs47", "a/", "a/."},
                      BoxTextCase{"NonAscii", "\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0",
                                  QStringLiteral("ошибка.")},
                      BoxTextCase{"Empty", "", ""}),
    TestRows::ByName);

// A refusal's message around a number text of the given length.
std::string RefusalOfDigits(qsizetype digits)
{
    // The quotes and the wording add 38 characters to the digits, and the point that ErrorBoxText
    // appends makes it 39.
    return "'" + std::string(static_cast<std::size_t>(digits), '7') +
           "' is not a valid floating point value";
}

TEST(ShownBoxText, TextsUpToTheLimitAreShownWhole)
{
    // The last length is the limit itself, which still counts as short enough.
    for (const qsizetype length :
         {qsizetype(0), qsizetype(1), kLongestShownBoxText - 1, kLongestShownBoxText}) {
        const QString text(length, QLatin1Char('x'));
        EXPECT_EQ(ShownBoxText(text), text) << length;
    }
}

TEST(ShownBoxText, LongerTextsKeepTheirBeginningAndEndAroundAnEllipsis)
{
    const QString closing = QStringLiteral("' is not a valid floating point value.");
    // As many digits as the limit already make the text 39 characters too long; 1 << 20 gives over
    // a million digits.
    for (const qsizetype digits : {qsizetype(kLongestShownBoxText), qsizetype(1 << 20)}) {
        const QString text = ErrorBoxText(RefusalOfDigits(digits));
        const QString shown = ShownBoxText(text);
        EXPECT_LE(shown.size(), kLongestShownBoxText) << digits;
        // Together with the check above this accepts lengths from the limit minus 2 to the limit,
        // so a cut that throws away more than it needs to fails.
        EXPECT_GT(shown.size(), kLongestShownBoxText - 3) << digits;
        EXPECT_TRUE(shown.startsWith(QStringLiteral("'777"))) << digits;
        // Digits right before the closing words show that the kept end reaches back into the
        // number.
        EXPECT_TRUE(shown.endsWith(QStringLiteral("777") + closing)) << digits;
        EXPECT_EQ(shown.count(QChar(0x2026)), 1) << digits;
    }
}

TEST(ShownBoxText, NeverCutsASurrogatePairInHalf)
{
    // U+1D7D9, a digit outside the basic plane, fills the text: both cuts fall inside pairs
    // for one of the two offsets.
    const QString pair = QString::fromUcs4(U"\U0001D7D9");
    for (const QString &prefix : {QString(), QStringLiteral("a")}) {
        QString text = prefix;
        // Whole pairs are appended until the text is at least three times the limit, so it is
        // certain to be shortened.
        while (text.size() < 3 * kLongestShownBoxText)
            text += pair;
        const QString shown = ShownBoxText(text);
        const qsizetype cut = shown.indexOf(QChar(0x2026));
        // indexOf gives -1 when there is no ellipsis; the assertion stops the test before cut - 1
        // would index in front of the string.
        ASSERT_GT(cut, 0);
        EXPECT_FALSE(shown.at(cut - 1).isHighSurrogate()) << "prefix " << prefix.size();
        EXPECT_FALSE(shown.at(cut + 1).isLowSurrogate()) << "prefix " << prefix.size();
        EXPECT_TRUE(shown.endsWith(pair));
    }
}

TEST_F(PlatformTest, AVeryLongMessageIsShortenedForTheEyeOnly)
{
    const std::string message = RefusalOfDigits(1 << 20);
    const QString whole = ErrorBoxText(message);
    MainWindow->Key->OnClick = [&] { throw std::runtime_error(message); };
    QString copied;
    // The action has to be set before the click, as it runs inside the box's modal loop. It
    // dismisses this first box itself, which is why TakeBoxes further down holds just the second
    // one.
    ModalWatch::WhenModal([&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Emptied first, so that the text read afterwards can come only from this copy.
        QApplication::clipboard()->clear();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        copied = QApplication::clipboard()->text();
        box->button(QMessageBox::Ok)->click();
    });
    ClickAsUser(MainWindow->Key);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    // The message only has to occur somewhere in the copy, so other text around it does not
    // matter.
    EXPECT_NE(copied.indexOf(whole), -1) << "Ctrl+C copies the whole message with its point";
    EXPECT_EQ(copied.indexOf(QChar(0x2026)), -1);

    // The watch reads the next box.
    ClickAsUser(MainWindow->Key);
    const auto boxes = ModalWatch::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The two readings differ on purpose: the eye gets the shortened text, the accessibility layer
    // the whole one.
    EXPECT_EQ(boxes[0].text, ShownBoxText(whole));
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("' is not a valid floating point value.")));
    EXPECT_EQ(boxes[0].accessibleText, whole);
}

// A message with a word far wider than the box (an entry of 4,000 characters quoted in it) is
// broken within the label's width, and the label holds every line: the beginning, the ellipsis
// and the end are all inside the box, in the platform's font at 96 and at 192 pixels per inch.
struct BoxFontCase
{
    const char *name;
    double scale; // of the font's pixel size at 96 pixels per inch
};
void PrintTo(const BoxFontCase &row, std::ostream *out) { *out << row.name; }

// The parameter comes in through WithParamInterface because PlatformTest already derives from
// ::testing::Test, and TestWithParam would bring in a second such base.
class LongMessageBox : public PlatformTest, public ::testing::WithParamInterface<BoxFontCase>
{
};

TEST_P(LongMessageBox, ShowsItsBeginningEllipsisAndEndWithinTheBox)
{
    // The font belongs to the whole application; it is kept here and put back after the click, or
    // later tests would be laid out with the changed size.
    const QFont platformFont = QApplication::font();
    QFont font = platformFont;
    // Points become pixels at 72 points to the inch: 9 points give 9 * 96 / 72 = 12 pixels at
    // scale 1 and 24 at scale 2. This needs a font sized in points, since pointSizeF is -1 for one
    // sized in pixels.
    font.setPixelSize(qRound(platformFont.pointSizeF() * 96 / 72 * GetParam().scale));
    QApplication::setFont(font);
    std::string message = "'";
    for (int i = 0; i < 2000; ++i)
        message += "7a";
    message += "' is not a valid floating point value";
    MainWindow->Key->OnClick = [&] { throw std::runtime_error(message); };
    // Catches the case in which no box appears: the action would then never run, and none of its
    // checks could fail.
    bool seen = false;
    ModalWatch::WhenModal([&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // This is the object name that Qt itself gives to the message label of a QMessageBox.
        auto *label = box != nullptr ? box->findChild<QLabel *>("qt_msgbox_label") : nullptr;
        ASSERT_NE(label, nullptr);
        seen = true;
        EXPECT_TRUE(box->rect().contains(label->geometry())) << "the label reaches out of the box";
        EXPECT_EQ(label->font().pixelSize(), font.pixelSize());
        // The label's text laid out as it is drawn, within the label's width: every line
        // fits it, and all of them fit its height.
        const QRect area = label->contentsRect().adjusted(std::max(0, label->indent()), 0, 0, 0);
        QTextLayout layout(label->text(), label->font());
        QTextOption option;
        // The quoted entry offers no word boundary to break at, so lines must be allowed to break
        // inside a word as well.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the line is measured, because it decides how much
            // text the line takes and where the next one starts.
            line.setLineWidth(area.width());
            EXPECT_LE(line.naturalTextWidth(), area.width()) << "line " << lines;
            height += line.height();
            ++lines;
        }
        layout.endLayout();
        EXPECT_GT(lines, 5);
        // The line heights are fractional and the area is in whole pixels, hence the slack of one.
        EXPECT_LE(height, area.height() + 1) << lines << " lines";
        EXPECT_NE(label->text().indexOf(QChar(0x2026)), -1);
        EXPECT_TRUE(label->text().endsWith(QStringLiteral("value.")));
        // The box is answered here and not by the watch, so nothing is recorded and TakeBoxes is
        // empty below.
        box->button(QMessageBox::Ok)->click();
    });
    ClickAsUser(MainWindow->Key);
    QApplication::setFont(platformFont);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(ModalWatch::TakeBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Dpi, LongMessageBox,
                         ::testing::Values(BoxFontCase{"At96", 1.0}, BoxFontCase{"At192", 2.0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PlatformTest, ShorterMessagesAreShownAndReadWhole)
{
    // 900 digits give 938 characters, 939 with the point, so the test counts on a limit of at
    // least that.
    const std::string message = RefusalOfDigits(900);
    MainWindow->Key->OnClick = [&] { throw std::runtime_error(message); };
    ClickAsUser(MainWindow->Key);
    const auto boxes = ModalWatch::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, ErrorBoxText(message));
    EXPECT_EQ(boxes[0].accessibleText, ErrorBoxText(message));
}

struct FaultTextCase
{
    const char *name;
    // Serves as the key's OnClick, so the fault takes the same way to the box as one from a real
    // handler.
    std::function<void()> raise;
    QString shown;
};

// A fault of a family of the program's own, whose message may hold any character.
class OwnFault : public std::exception
{
public:
    explicit OwnFault(std::string message)
        : message_(std::move(message))
    {}
    // Gives the string with its length. what() can only hand out a C string, which ends for its
    // reader at the first null character.
    const std::string &Message() const { return message_; }
    const char *what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class FaultText : public PlatformTest, public ::testing::WithParamInterface<FaultTextCase>
{
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // A returned text is taken as the message; nullopt leaves the fault to the application's
        // own reading, which the rows for bad_alloc and out_of_range check.
        Application->ReadFaultMessage =
            [](const std::exception &fault) -> std::optional<std::string> {
            if (const auto *own = dynamic_cast<const OwnFault *>(&fault))
                return own->Message();
            return std::nullopt;
        };
    }
    void TearDown() override
    {
        Application->ReadFaultMessage = nullptr;
        PlatformTest::TearDown();
    }
};

TEST_P(FaultText, ReachesTheBoxWhole)
{
    MainWindow->Key->OnClick = GetParam().raise;
    ClickAsUser(MainWindow->Key);
    const auto boxes = ModalWatch::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultText,
    ::testing::Values(FaultTextCase{"OwnMessageWithNullInside",
                                    [] {
                                        // The explicit length keeps the null character, at which
                                        // the constructor from a plain literal would stop: 4
                                        // characters before the split and 6 after it make 10. The
                                        // literal is split because \034 in one piece would be read
                                        // as a single octal escape.
                                        throw OwnFault(std::string("'12\0"
                                                                   "34' is",
                                                                   10));
                                    },
                                    QStringLiteral("'12") + QChar(0) + QStringLiteral("34' is.")},
                      FaultTextCase{"OutOfMemory", [] { throw std::bad_alloc(); },
                                    QStringLiteral("Out of memory.")},
                      FaultTextCase{"OtherFaultsTheirWhat",
                                    [] { throw std::out_of_range("index 7"); },
                                    QStringLiteral("index 7.")}),
    TestRows::ByName);

TEST_F(PlatformTest, FaultInAClickShowsOneBoxAndTheProgramGoesOn)
{
    int runs = 0;
    MainWindow->Key->OnClick = [&] {
        ++runs;
        throw std::runtime_error("Floating point division by zero");
    };
    ClickAsUser(MainWindow->Key);
    const auto boxes = ModalWatch::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Floating point division by zero."));
    EXPECT_EQ(boxes[0].title, Application->Title());
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].buttons, 1);
    EXPECT_EQ(boxes[0].owner, MainWindow);
    // Once the box is gone, the focus has to be back on the key that was clicked.
    EXPECT_EQ(QApplication::focusWidget(), MainWindow->Key);

    // The same key is clicked again with a handler that returns normally: runs reaches 2 and no
    // further box appears.
    MainWindow->Key->OnClick = [&] { ++runs; };
    ClickAsUser(MainWindow->Key);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(ModalWatch::TakeBoxes().empty());
}

TEST_F(PlatformTest, FaultsInARowGiveOneBoxEach)
{
    int n = 0;
    // The number goes up inside the handler, so the texts show the order of the boxes as well as
    // their count.
    MainWindow->Key->OnClick = [&] { throw std::runtime_error("fault " + std::to_string(++n)); };
    ClickAsUser(MainWindow->Key);
    ClickAsUser(MainWindow->Key);
    const auto boxes = ModalWatch::TakeBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("fault 1."));
    EXPECT_EQ(boxes[1].text, QStringLiteral("fault 2."));
}

TEST_F(PlatformTest, MessageIsPlainTextNeverMarkup)
{
    MainWindow->Key->OnClick = [] { throw std::runtime_error("'<b>x</b>' is not"); };
    ClickAsUser(MainWindow->Key);
    const auto boxes = ModalWatch::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("'<b>x</b>' is not."));
    // With AutoText, Qt would guess from the tags that this is rich text and show a bold x in
    // place of the characters.
    EXPECT_EQ(boxes[0].format, Qt::PlainText);
}

TEST_F(PlatformTest, AbortIsDroppedWithoutABox)
{
    // Proves that the handler ran; a click that missed the key would leave no box either.
    bool before = false;
    MainWindow->Key->OnClick = [&] {
        before = true;
        throw EAbort();
    };
    ClickAsUser(MainWindow->Key);
    EXPECT_TRUE(before);
    EXPECT_TRUE(ModalWatch::TakeBoxes().empty());
}

// The faults of a handler reach whichever sink is set, the application object's by default;
// with none, the message goes to the standard error stream and nothing is thrown on.
TEST(FaultSink, TakesEveryFaultThatLeavesAHandler)
{
    std::vector<std::string> reported;
    // SetFaultSink returns the sink it replaces. It is put back at the end, because the error
    // boxes of other tests depend on it and this lambda refers to a local vector.
    const FaultSink before =
        SetFaultSink([&](const std::exception &fault) { reported.emplace_back(fault.what()); });
    ASSERT_TRUE(before) << "the application object sets its sink when it is made";
    Dispatch([] { throw std::runtime_error("Invalid floating point operation"); });
    // A thrown int has no what(), so the sink receives a fault with a fixed text. The next two
    // calls, a normal return and an empty function, report nothing, which leaves two entries for
    // four calls.
    Dispatch([] { throw 7; });
    Dispatch([] {});
    Dispatch(nullptr);
    EXPECT_EQ(reported,
              (std::vector<std::string>{"Invalid floating point operation", "Unknown fault"}));

    SetFaultSink(nullptr);
    testing::internal::CaptureStderr();
    Dispatch([] { throw std::overflow_error("Floating point overflow"); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Floating point overflow\n");

    // When the sink itself throws, the message of the first fault must still reach the error
    // stream, and neither fault may leave Dispatch.
    SetFaultSink([](const std::exception &) { throw std::bad_alloc(); });
    testing::internal::CaptureStderr();
    Dispatch([] { throw std::runtime_error("Division by zero"); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Division by zero\n");

    SetFaultSink(before);
}

TEST_F(PlatformTest, ShowModalBlocksTheOtherWindowsUntilClosed)
{
    int mainClicks = 0;
    MainWindow->Key->OnClick = [&] { ++mainClicks; };
    Dialog->Key->OnClick = [] { Dialog->Close(); };
    // A QPointer becomes null when its object is deleted, so the test can tell hiding from
    // destroying without touching freed memory.
    QPointer<KeyForm> dialog = Dialog;
    ModalWatch::WhenModal([&] {
        EXPECT_TRUE(Dialog->isVisible());
        EXPECT_TRUE(Dialog->ShownModally());
        ClickAsUser(MainWindow->Key);
        EXPECT_EQ(mainClicks, 0) << "the main window took a click while the dialog was shown";
        // Moved while shown, so that the second showing can be checked to open at the same place.
        Dialog->move(500, 300);
        ClickAsUser(Dialog->Key);
    });
    // ShowModal returns only after the dialog has closed, so all that happens meanwhile is in the
    // action above. Closing without another result counts as mrCancel.
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
    ASSERT_FALSE(dialog.isNull()) << "closing destroyed the window";
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(mainClicks, 0);
    ClickAsUser(MainWindow->Key);
    EXPECT_EQ(mainClicks, 1);

    QPoint shownAt;
    ModalWatch::WhenModal([&] {
        shownAt = Dialog->pos();
        ClickAsUser(Dialog->Key);
    });
    Dialog->ShowModal();
    EXPECT_EQ(shownAt, QPoint(500, 300));
}

TEST_F(PlatformTest, WindowCloseRequestOfAModalWindowEndsTheShowing)
{
    // close() is the QWidget call that sends the window a close event, unlike the form's own Close
    // used in the test above.
    ModalWatch::WhenModal([] { Dialog->close(); });
    EXPECT_EQ(Dialog->ShowModal(), mrCancel);
    EXPECT_FALSE(Dialog->isVisible());
}

class CheckingForm : public TForm
{
public:
    CheckingForm();
};

// The constructor takes no arguments, so these globals let it look at the caller's reference while
// the form is still being built.
CheckingForm *checkingReference = nullptr;
bool referenceSetDuringConstruction = false;

CheckingForm::CheckingForm() { referenceSetDuringConstruction = checkingReference == this; }

class FailingForm : public TForm
{
public:
    FailingForm() { throw std::runtime_error("no window-system resources"); }
};

TEST(CreateForm, ReferenceIsSetFromTheStartAndResetOnFailure)
{
    Application->CreateForm(checkingReference);
    EXPECT_TRUE(referenceSetDuringConstruction);
    EXPECT_NE(Application->MainForm(), checkingReference);

    // Starts as an arbitrary value other than null that is never dereferenced, so the null seen
    // afterwards can come only from CreateForm.
    FailingForm *failing = reinterpret_cast<FailingForm *>(&failing);
    EXPECT_THROW(Application->CreateForm(failing), std::runtime_error);
    EXPECT_EQ(failing, nullptr);
}

TEST(CreateForm, FirstFormIsTheMainWindow) { EXPECT_EQ(Application->MainForm(), MainWindow); }

TEST(SettingsChange, LocaleChangeReachingTheApplicationRunsTheHook)
{
    int calls = 0;
    Application->OnSettingsChange = [&] { ++calls; };
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack.
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    Application->OnSettingsChange = nullptr;
    EXPECT_EQ(calls, 1);
}

class MenuForm : public TForm
{
public:
    MenuForm()
    {
        auto *menu = new TMainMenu();
        const TMenuItem file = menu->AddMenu(QStringLiteral("N1"), QStringLiteral("A&B"));
        menu->AddItem(file, QStringLiteral("N2"), QStringLiteral("go"), [this] { ++Runs; });
        SetMenu(menu);
        SetClientSize(300, 200);
        Menu = menu;
    }
    TMainMenu *Menu;
    int Runs = 0;
};

TEST(Form, ClientAreaLiesBelowTheMenuBarAtItsSize)
{
    MenuForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Client()->size(), QSize(300, 200));
    EXPECT_EQ(form.Client()->y(), form.Menu->height());
    EXPECT_GT(form.Menu->height(), 0);
    // Qt takes a single "&" as the mark of an access key and "&&" as the character itself, so the
    // doubled form is what shows "A&B".
    EXPECT_EQ(form.Menu->actions().front()->text(), QStringLiteral("A&&B")) << "no access key";
    form.findChild<QAction *>(QStringLiteral("N2"))->trigger();
    EXPECT_EQ(form.Runs, 1);
}

TEST(Form, FrameFlags)
{
    MenuForm sizeable;
    EXPECT_TRUE(sizeable.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(sizeable.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(sizeable.windowFlags() & Qt::WindowMaximizeButtonHint);
    KeyForm dialog;
    dialog.SetBorderStyle(TBorderStyle::Dialog);
    dialog.SetClientSize(120, 80);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.Client()->size(), QSize(120, 80));
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS(); // listing needs no windows
    // Has to come before the application object, since Qt reads the platform and the locale from
    // the environment when it starts.
    PrepareTestEnvironment();
    TApplication application(argc, argv);
    // The order counts: the form created first becomes the main form, which a test above checks.
    Application->CreateForm(MainWindow);
    Application->CreateForm(Dialog);
    ModalWatch::Start();
    // The result is kept so that the forms can go while the application object still exists.
    const int result = RUN_ALL_TESTS();
    Application->DestroyForms();
    return result;
}
