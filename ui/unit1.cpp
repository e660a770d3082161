#include "ui/unit1.h"

#include "calc/key_table.h"
#include "calc/keys.h"
#include "platform/accessibility.h"
#include "platform/bitmap_file.h"
#include "platform/entry/text_changes.h"
#include "platform/icon_file.h"
#include "platform/look.h"
#include "ui/captions.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

#include <stdexcept>
#include <string>

// Null until a window is assigned to it; the constructor does not do that itself.
TForm1 *Form1 = nullptr;

namespace {

// The values serve as indexes into the looks array of ApplyKeyFont, so a new font needs an entry
// there at the same position. None has no entry and must stay last.
enum class KeyFont
{
    Key,    // the key font: 16 pixels, bold, black
    Key19,  // the key font at 19 pixels
    Key24,  // the key font at 24 pixels
    KeyRed, // the key font in red
    Window, // the window font: 16 pixels, bold, navy
    None    // picture keys
};

// A key of the window, all that makes it: what it shows, where, what it runs and what a
// screen reader says of it. id names its operation in the core's key table; the exit key has
// none, as it runs no core operation. No key has a key of the keyboard of its own (a typed
// digit goes into the entry field, as text): the mouse presses it, and Space or Enter while
// it has the focus, which is what its accessible press action names for a screen reader.
struct KeyRow
{
    // Also the index of the key in BitBtn and operations_, so it must be unique and within both
    // arrays. The rows run from 1 to 33 but not in that order, because their order in the table is
    // the tab order.
    int number;          // BitBtn<number>
    const char *caption; // nullptr for a picture key
    // Must be an id that FindKey knows, or the window cannot be constructed. With nullptr the
    // operations_ slot is not filled, so such a row's handler must not call RunKey.
    const char *id;
    // Client pixels, used without scaling. The digit keys are 41 wide and high at steps of 48,
    // which leaves gaps of 7. The "=" key spans two rows: 41 + 7 + 41 = 89.
    int left, top, width, height;
    KeyFont font;
    QString name;        // what a screen reader calls the key
    QString description; // and what it does, where the name alone says little
    // The number this handler passes to RunKey must be the row's own, or the key would run another
    // key's operation.
    void (TForm1::*handler)();
    // Comes last and has a default so that the rows of text keys can leave it out. When it is set,
    // the caption is not used.
    const char *glyph = nullptr; // the picture of a picture key
};

// The second part of the description of a key that takes two operands.
const QString kOperandsFollow = QStringLiteral(": число в поле ввода становится первым, "
                                               "второе вводится после, затем «Равно»");

// The keys in tab order (the entry field comes first, at 0).
const KeyRow kKeys[] = {
    {1, "1", "1", 136, 184, 41, 41, KeyFont::Key, QStringLiteral("1"), {}, &TForm1::BitBtn1Click},
    {2, "2", "2", 184, 184, 41, 41, KeyFont::Key, QStringLiteral("2"), {}, &TForm1::BitBtn2Click},
    {3, "3", "3", 232, 184, 41, 41, KeyFont::Key, QStringLiteral("3"), {}, &TForm1::BitBtn3Click},
    {4, "4", "4", 136, 136, 41, 41, KeyFont::Key, QStringLiteral("4"), {}, &TForm1::BitBtn4Click},
    {5, "5", "5", 184, 136, 41, 41, KeyFont::Key, QStringLiteral("5"), {}, &TForm1::BitBtn5Click},
    {6, "6", "6", 232, 136, 41, 41, KeyFont::Key, QStringLiteral("6"), {}, &TForm1::BitBtn6Click},
    {7, "7", "7", 136, 88, 41, 41, KeyFont::Key, QStringLiteral("7"), {}, &TForm1::BitBtn7Click},
    {8, "8", "8", 184, 88, 41, 41, KeyFont::Key, QStringLiteral("8"), {}, &TForm1::BitBtn8Click},
    {9, "9", "9", 232, 88, 41, 41, KeyFont::Key, QStringLiteral("9"), {}, &TForm1::BitBtn9Click},
    {10, "0", "0", 280, 88, 41, 41, KeyFont::Key, QStringLiteral("0"), {}, &TForm1::BitBtn10Click},
    {11, "sin", "sin", 376, 88, 41, 41, KeyFont::Key, QStringLiteral("Синус"),
     QStringLiteral("Синус угла в градусах"), &TForm1::BitBtn11Click},
    {12, "cos", "cos", 376, 136, 41, 41, KeyFont::Key, QStringLiteral("Косинус"),
     QStringLiteral("Косинус угла в градусах"), &TForm1::BitBtn12Click},
    {13, "tg", "tg", 376, 184, 41, 41, KeyFont::Key, QStringLiteral("Тангенс"),
     QStringLiteral("Тангенс угла в градусах"), &TForm1::BitBtn13Click},
    {14, "ctg", "ctg", 424, 88, 41, 41, KeyFont::Key, QStringLiteral("Котангенс"),
     QStringLiteral("Котангенс угла в градусах"), &TForm1::BitBtn14Click},
    {15, "M1+", "M1+", 472, 88, 65, 25, KeyFont::Key, QStringLiteral("Память 1 плюс"),
     QStringLiteral("Прибавляет число к ячейке памяти 1"), &TForm1::BitBtn15Click},
    {16, "M1-", "M1-", 472, 120, 65, 25, KeyFont::Key, QStringLiteral("Память 1 минус"),
     QStringLiteral("Вычитает число из ячейки памяти 1"), &TForm1::BitBtn16Click},
    {17, "+", "+", 328, 184, 41, 41, KeyFont::Key, QStringLiteral("Плюс"),
     QStringLiteral("Сложение") + kOperandsFollow, &TForm1::BitBtn17Click},
    {18, "-", "-", 328, 88, 41, 41, KeyFont::Key, QStringLiteral("Минус"),
     QStringLiteral("Вычитание") + kOperandsFollow, &TForm1::BitBtn18Click},
    {19, "=", "=", 424, 136, 41, 89, KeyFont::Key19, QStringLiteral("Равно"),
     QStringLiteral("Вычисляет результат"), &TForm1::BitBtn19Click},
    {20, "*", "*", 280, 136, 41, 41, KeyFont::Window, QStringLiteral("Умножить"),
     QStringLiteral("Умножение") + kOperandsFollow, &TForm1::BitBtn20Click},
    {21, "/", "/", 328, 136, 41, 41, KeyFont::Key, QStringLiteral("Разделить"),
     QStringLiteral("Деление") + kOperandsFollow, &TForm1::BitBtn21Click},
    {22, "C", "C", 8, 88, 65, 48, KeyFont::KeyRed, QStringLiteral("Очистить"),
     QStringLiteral("Очищает поле ввода"), &TForm1::BitBtn22Click},
    {25, ",", ",", 280, 184, 41, 41, KeyFont::Key24, QStringLiteral("Запятая"),
     QStringLiteral("Добавляет запятую, начало дробной части"), &TForm1::BitBtn25Click},
    {27, "выход", nullptr, 8, 144, 65, 80, KeyFont::KeyRed, QStringLiteral("Выход"),
     QStringLiteral("Закрывает калькулятор"), &TForm1::BitBtn27Click},
    {28, "MP1", "MP1", 472, 160, 65, 25, KeyFont::Key, QStringLiteral("Вызов памяти 1"),
     QStringLiteral("Выводит ячейку памяти 1 в поле ввода и очищает ячейку"),
     &TForm1::BitBtn28Click},
    {29, "MC1", "MC1", 472, 200, 65, 25, KeyFont::Key, QStringLiteral("Очистка памяти 1"),
     QStringLiteral("Стирает число, запомненное в ячейке 1"), &TForm1::BitBtn29Click},
    {30, "M2+", "M2+", 544, 88, 65, 25, KeyFont::Key, QStringLiteral("Память 2 плюс"),
     QStringLiteral("Прибавляет число к ячейке памяти 2"), &TForm1::BitBtn30Click},
    {32, "MP2", "MP2", 544, 160, 65, 25, KeyFont::Key, QStringLiteral("Вызов памяти 2"),
     QStringLiteral("Выводит ячейку памяти 2 в поле ввода и очищает ячейку"),
     &TForm1::BitBtn32Click},
    {33, "M2-", "M2-", 544, 120, 65, 25, KeyFont::Key, QStringLiteral("Память 2 минус"),
     QStringLiteral("Вычитает число из ячейки памяти 2"), &TForm1::BitBtn33Click},
    {31, "MC2", "MC2", 544, 200, 65, 25, KeyFont::Key, QStringLiteral("Очистка памяти 2"),
     QStringLiteral("Стирает число, запомненное в ячейке 2"), &TForm1::BitBtn31Click},
    {26, nullptr, "sqrt", 80, 88, 49, 41, KeyFont::None, QStringLiteral("Квадратный корень"),
     QStringLiteral("Извлекает корень второй степени из числа в поле ввода"),
     &TForm1::BitBtn26Click, ":/pictures/square_root.bmp"},
    {23, nullptr, "1/x", 80, 184, 49, 41, KeyFont::None, QStringLiteral("Обратное число"),
     QStringLiteral("Единица, делённая на число"), &TForm1::BitBtn23Click,
     ":/pictures/reciprocal.bmp"},
    {24, nullptr, "x^y", 80, 136, 49, 41, KeyFont::None, QStringLiteral("Степень"),
     QStringLiteral("Возведение в целую степень: число в поле ввода становится основанием, "
                    "показатель вводится после, затем «Равно»"),
     &TForm1::BitBtn24Click, ":/pictures/power.bmp"},
};

QFont WindowFont() { return SansSerifFont(16, FontStyle::Bold); }

// Gives a key the typeface size and colour of its KeyFont value; every look is bold.
void ApplyKeyFont(TBitBtn *key, KeyFont font)
{
    struct Look
    {
        int pixels;
        QColor color;
    };
    // In the order of KeyFont: Key, Key19, Key24, KeyRed, Window. Key24, for example, has the
    // value 2 and so gets 24 pixels in black.
    const Look looks[] = {{16, Colors::clBlack},
                          {19, Colors::clBlack},
                          {24, Colors::clBlack},
                          {16, Colors::clRed},
                          {16, Colors::clNavy}};
    // Has to come before the lookup: None has the value 5, one past the last index of looks.
    if (font == KeyFont::None)
        return;
    const Look &look = looks[static_cast<int>(font)];
    key->setFont(SansSerifFont(look.pixels, FontStyle::Bold));
    key->SetFontColor(look.color);
}

} // namespace

TForm1::TForm1()
{
    setObjectName(QStringLiteral("Form1"));
    SetCaption(Captions::MainWindow);
    setAccessibleDescription(Captions::MainWindowDescription);
    setWindowIcon(IconFromFile(QStringLiteral(":/icons/window.ico")));
    SetBorderStyle(TBorderStyle::Sizeable);
    SetColor(Colors::clCaptionText());
    setFont(WindowFont());
    CreateMenu();
    SetClientSize(652, 240);
    SetOuterPosition(273, 202);

    Image1 = new TImage(Client());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(Captions::PictureName);
    Image1->setGeometry(0, -32, 673, 401);
    Image1->SetPicture(
        QPixmap::fromImage(BitmapFileImage(QStringLiteral(":/pictures/background.bmp"))));

    Edit1 = new TEdit(Client());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(Captions::EntryName);
    Edit1->setAccessibleDescription(Captions::EntryDescription);
    Edit1->setGeometry(64, 40, 545, 28);
    Edit1->setFont(WindowFont());
    Edit1->SetColor(Colors::clSkyBlue);
    QPalette text = Edit1->palette();
    text.setColor(QPalette::Text, Colors::clNavy);
    Edit1->setPalette(text);
    entry_.emplace(*Edit1);

    CreateKeys();
    OnCreate = [this] { FormCreate(); };
}

// Each AddMenu result is the parent handed to the AddItem calls that follow it, so a menu has to
// be added before its commands. The commands capture this and so must not run after the form is
// gone.
void TForm1::CreateMenu()
{
    MainMenu1 = new TMainMenu();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setAccessibleName(Captions::MainMenuName);
    N1 = MainMenu1->AddMenu(QStringLiteral("N1"), Captions::FileMenu);
    N2 =
        MainMenu1->AddItem(N1, QStringLiteral("N2"), Captions::CloseCommand, [this] { N2Click(); });
    N3 = MainMenu1->AddMenu(QStringLiteral("N3"), Captions::EditMenu);
    N4 = MainMenu1->AddItem(N3, QStringLiteral("N4"), Captions::CopyCommand, [this] { N4Click(); });
    N5 =
        MainMenu1->AddItem(N3, QStringLiteral("N5"), Captions::PasteCommand, [this] { N5Click(); });
    N6 = MainMenu1->AddMenu(QStringLiteral("N6"), Captions::HelpMenu);
    N7 = MainMenu1->AddItem(N6, QStringLiteral("N7"), Captions::HelpCommand, [this] { N7Click(); });
    N8 =
        MainMenu1->AddItem(N6, QStringLiteral("N8"), Captions::AboutCommand, [this] { N8Click(); });
    SetMenu(MainMenu1);
}

// Walks the table once, and each row yields a finished button. Edit1 must already exist.
void TForm1::CreateKeys()
{
    QWidget *previous = Edit1;
    for (const KeyRow &row : kKeys) {
        auto *key = new TBitBtn(Client());
        key->setObjectName(QStringLiteral("BitBtn%1").arg(row.number));
        key->setGeometry(row.left, row.top, row.width, row.height);
        // Captions are read as UTF-8 because the exit key's is Cyrillic; for the resource paths,
        // plain ASCII, Latin-1 is enough.
        if (row.glyph != nullptr)
            key->SetGlyph(BitmapFileImage(QString::fromLatin1(row.glyph)));
        else
            key->setText(QString::fromUtf8(row.caption));
        ApplyKeyFont(key, row.font);
        key->setAccessibleName(row.name);
        key->setAccessibleDescription(row.description);
        if (row.id != nullptr) {
            // Looked up once here, so that a click needs only an array access.
            operations_[static_cast<std::size_t>(row.number)] = FindKey(row.id);
            // An id the core does not know stops the constructor with an exception naming it,
            // instead of leaving a null operation for a later click. RunKey relies on this and
            // does not test for null.
            if (operations_[static_cast<std::size_t>(row.number)] == nullptr)
                throw std::logic_error(std::string("no core key ") + row.id);
        }
        // Copies the member pointer out of the row, so the lambda holds no reference to the loop
        // variable. The parentheses around this->*handler are needed, as the call would otherwise
        // bind first.
        key->OnClick = [this, handler = row.handler] { (this->*handler)(); };
        // Chains each key behind the one before: Edit1, then 1, 2, 3 and so on in table order,
        // where 33 comes before 31 and the picture keys 26, 23 and 24 come last.
        QWidget::setTabOrder(previous, key);
        previous = key;
        BitBtn[static_cast<std::size_t>(row.number)] = key;
    }
}

void TForm1::RunKey(int number)
{
    const QString before = Edit1->WholeText();
    {
        // The core may clear the entry before it shows the result: one replacement is heard.
        const HeldTextChanges held;
        operations_[static_cast<std::size_t>(number)](Registers, *entry_);
    }
    const QString after = Edit1->WholeText();
    if (after != before)
        NotifyTextChange(Edit1, 0, before, after);
    // The user of a screen reader hears what the key did while the focus stays on it. A digit
    // or the comma added to the number says just its key, as the digits typed one by one would
    // be tiresome to hear whole at each key; a result, a cleared entry or a recalled memory
    // says the entry's whole text.
    const bool appending =
        (number <= 10 || number == 25) && after.size() > before.size() && after.startsWith(before);
    if (appending)
        Announce(Edit1, BitBtn[static_cast<std::size_t>(number)]->accessibleName());
    else
        Announce(Edit1, after.isEmpty() ? Captions::EntryEmpty : after);
}

// Puts the registers into their starting state before the keys work with them.
void TForm1::FormCreate() { ResetMemory(Registers); }

// The handlers are separate members because each row stores a plain member pointer, which cannot
// carry an argument; the key's number is therefore written into the body.
void TForm1::BitBtn1Click() { RunKey(1); }
void TForm1::BitBtn2Click() { RunKey(2); }
void TForm1::BitBtn3Click() { RunKey(3); }
void TForm1::BitBtn4Click() { RunKey(4); }
void TForm1::BitBtn5Click() { RunKey(5); }
void TForm1::BitBtn6Click() { RunKey(6); }
void TForm1::BitBtn7Click() { RunKey(7); }
void TForm1::BitBtn8Click() { RunKey(8); }
void TForm1::BitBtn9Click() { RunKey(9); }
void TForm1::BitBtn10Click() { RunKey(10); }
void TForm1::BitBtn11Click() { RunKey(11); }
void TForm1::BitBtn12Click() { RunKey(12); }
void TForm1::BitBtn13Click() { RunKey(13); }
void TForm1::BitBtn14Click() { RunKey(14); }
void TForm1::BitBtn15Click() { RunKey(15); }
void TForm1::BitBtn16Click() { RunKey(16); }
void TForm1::BitBtn17Click() { RunKey(17); }
void TForm1::BitBtn18Click() { RunKey(18); }
void TForm1::BitBtn19Click() { RunKey(19); }
void TForm1::BitBtn20Click() { RunKey(20); }
void TForm1::BitBtn21Click() { RunKey(21); }
void TForm1::BitBtn22Click() { RunKey(22); }
void TForm1::BitBtn23Click() { RunKey(23); }
void TForm1::BitBtn24Click() { RunKey(24); }
void TForm1::BitBtn25Click() { RunKey(25); }
void TForm1::BitBtn26Click() { RunKey(26); }
// The one key handler that does not go through RunKey; it closes the window just as the menu
// command N2 does.
void TForm1::BitBtn27Click() { Close(); }
void TForm1::BitBtn28Click() { RunKey(28); }
void TForm1::BitBtn29Click() { RunKey(29); }
void TForm1::BitBtn30Click() { RunKey(30); }
void TForm1::BitBtn31Click() { RunKey(31); }
void TForm1::BitBtn32Click() { RunKey(32); }
void TForm1::BitBtn33Click() { RunKey(33); }

void TForm1::N2Click() { Close(); }
// Copy and paste act on the entry field directly, without running a core operation.
void TForm1::N4Click() { Edit1->CopyToClipboard(); }
void TForm1::N5Click() { Edit1->PasteFromClipboard(); }
// Form2 must already point to a window when the command is chosen, and the same holds for Form3
// below.
void TForm1::N7Click() { Form2->ShowModal(); }
void TForm1::N8Click() { Form3->ShowModal(); }
