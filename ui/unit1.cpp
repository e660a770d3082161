#include "ui/unit1.h"

#include "calc/keys.h"
#include "platform/look.h"
#include "ui/captions.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

#include <QIcon>

TForm1 *Form1 = nullptr;

namespace {

enum class KeyFont
{
    Key,    // the key font: 16 pixels, bold, black
    Key19,  // the key font at 19 pixels
    Key24,  // the key font at 24 pixels
    KeyRed, // the key font in red
    Window, // the window font: 16 pixels, bold, navy
    None    // picture keys
};

struct KeyRow
{
    int number; // BitBtn<number>
    int left, top, width, height;
    QString caption;
    KeyFont font;
    const char *glyph; // resource of a picture key
    void (TForm1::*handler)();
};

// The keys in tab order (the entry field comes first, at 0).
const KeyRow kKeys[] = {
    {1, 136, 184, 41, 41, QStringLiteral("1"), KeyFont::Key, nullptr, &TForm1::BitBtn1Click},
    {2, 184, 184, 41, 41, QStringLiteral("2"), KeyFont::Key, nullptr, &TForm1::BitBtn2Click},
    {3, 232, 184, 41, 41, QStringLiteral("3"), KeyFont::Key, nullptr, &TForm1::BitBtn3Click},
    {4, 136, 136, 41, 41, QStringLiteral("4"), KeyFont::Key, nullptr, &TForm1::BitBtn4Click},
    {5, 184, 136, 41, 41, QStringLiteral("5"), KeyFont::Key, nullptr, &TForm1::BitBtn5Click},
    {6, 232, 136, 41, 41, QStringLiteral("6"), KeyFont::Key, nullptr, &TForm1::BitBtn6Click},
    {7, 136, 88, 41, 41, QStringLiteral("7"), KeyFont::Key, nullptr, &TForm1::BitBtn7Click},
    {8, 184, 88, 41, 41, QStringLiteral("8"), KeyFont::Key, nullptr, &TForm1::BitBtn8Click},
    {9, 232, 88, 41, 41, QStringLiteral("9"), KeyFont::Key, nullptr, &TForm1::BitBtn9Click},
    {10, 280, 88, 41, 41, QStringLiteral("0"), KeyFont::Key, nullptr, &TForm1::BitBtn10Click},
    {11, 376, 88, 41, 41, QStringLiteral("sin"), KeyFont::Key, nullptr, &TForm1::BitBtn11Click},
    {12, 376, 136, 41, 41, QStringLiteral("cos"), KeyFont::Key, nullptr, &TForm1::BitBtn12Click},
    {13, 376, 184, 41, 41, QStringLiteral("tg"), KeyFont::Key, nullptr, &TForm1::BitBtn13Click},
    {14, 424, 88, 41, 41, QStringLiteral("ctg"), KeyFont::Key, nullptr, &TForm1::BitBtn14Click},
    {15, 472, 88, 65, 25, QStringLiteral("M1+"), KeyFont::Key, nullptr, &TForm1::BitBtn15Click},
    {16, 472, 120, 65, 25, QStringLiteral("M1-"), KeyFont::Key, nullptr, &TForm1::BitBtn16Click},
    {17, 328, 184, 41, 41, QStringLiteral("+"), KeyFont::Key, nullptr, &TForm1::BitBtn17Click},
    {18, 328, 88, 41, 41, QStringLiteral("-"), KeyFont::Key, nullptr, &TForm1::BitBtn18Click},
    {19, 424, 136, 41, 89, QStringLiteral("="), KeyFont::Key19, nullptr, &TForm1::BitBtn19Click},
    {20, 280, 136, 41, 41, QStringLiteral("*"), KeyFont::Window, nullptr, &TForm1::BitBtn20Click},
    {21, 328, 136, 41, 41, QStringLiteral("/"), KeyFont::Key, nullptr, &TForm1::BitBtn21Click},
    {22, 8, 88, 65, 48, QStringLiteral("C"), KeyFont::KeyRed, nullptr, &TForm1::BitBtn22Click},
    {25, 280, 184, 41, 41, QStringLiteral(","), KeyFont::Key24, nullptr, &TForm1::BitBtn25Click},
    {27, 8, 144, 65, 80, Captions::Exit, KeyFont::KeyRed, nullptr, &TForm1::BitBtn27Click},
    {28, 472, 160, 65, 25, QStringLiteral("MP1"), KeyFont::Key, nullptr, &TForm1::BitBtn28Click},
    {29, 472, 200, 65, 25, QStringLiteral("MC1"), KeyFont::Key, nullptr, &TForm1::BitBtn29Click},
    {30, 544, 88, 65, 25, QStringLiteral("M2+"), KeyFont::Key, nullptr, &TForm1::BitBtn30Click},
    {32, 544, 160, 65, 25, QStringLiteral("MP2"), KeyFont::Key, nullptr, &TForm1::BitBtn32Click},
    {33, 544, 120, 65, 25, QStringLiteral("M2-"), KeyFont::Key, nullptr, &TForm1::BitBtn33Click},
    {31, 544, 200, 65, 25, QStringLiteral("MC2"), KeyFont::Key, nullptr, &TForm1::BitBtn31Click},
    {26, 80, 88, 49, 41, QStringLiteral(""), KeyFont::None, ":/pictures/square_root.bmp",
     &TForm1::BitBtn26Click},
    {23, 80, 184, 49, 41, QStringLiteral(""), KeyFont::None, ":/pictures/reciprocal.bmp",
     &TForm1::BitBtn23Click},
    {24, 80, 136, 49, 41, QStringLiteral(""), KeyFont::None, ":/pictures/power.bmp",
     &TForm1::BitBtn24Click},
};

QFont WindowFont() { return SansSerifFont(16, FontStyle::Bold); }

void ApplyKeyFont(TBitBtn *key, KeyFont font)
{
    struct Look
    {
        int pixels;
        QColor color;
    };
    const Look looks[] = {{16, Colors::clBlack},
                          {19, Colors::clBlack},
                          {24, Colors::clBlack},
                          {16, Colors::clRed},
                          {16, Colors::clNavy}};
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
    setWindowIcon(QIcon(QStringLiteral(":/icons/window.ico")));
    SetBorderStyle(TBorderStyle::Sizeable);
    SetColor(Colors::clCaptionText());
    setFont(WindowFont());
    CreateMenu();
    SetClientSize(652, 240);
    SetOuterPosition(273, 202);

    Image1 = new TImage(Client());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, -32, 673, 401);
    Image1->SetPicture(QPixmap(QStringLiteral(":/pictures/background.bmp")));

    Edit1 = new TEdit(Client());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(64, 40, 545, 28);
    Edit1->setFont(WindowFont());
    Edit1->SetColor(Colors::clSkyBlue);
    QPalette text = Edit1->palette();
    text.setColor(QPalette::Text, Colors::clNavy);
    Edit1->setPalette(text);

    CreateKeys();
    OnCreate = [this] { FormCreate(); };
}

void TForm1::CreateMenu()
{
    MainMenu1 = new TMainMenu();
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

void TForm1::CreateKeys()
{
    QWidget *previous = Edit1;
    for (const KeyRow &row : kKeys) {
        auto *key = new TBitBtn(Client());
        key->setObjectName(QStringLiteral("BitBtn%1").arg(row.number));
        key->setGeometry(row.left, row.top, row.width, row.height);
        key->setText(row.caption);
        ApplyKeyFont(key, row.font);
        if (row.glyph != nullptr)
            key->SetGlyph(QImage(QString::fromLatin1(row.glyph)));
        key->OnClick = [this, handler = row.handler] { (this->*handler)(); };
        QWidget::setTabOrder(previous, key);
        previous = key;
        BitBtn[static_cast<std::size_t>(row.number)] = key;
    }
}

void TForm1::FormCreate() { ResetMemory(Registers); }

void TForm1::BitBtn1Click() { AppendDigit(entry_, '1'); }
void TForm1::BitBtn2Click() { AppendDigit(entry_, '2'); }
void TForm1::BitBtn3Click() { AppendDigit(entry_, '3'); }
void TForm1::BitBtn4Click() { AppendDigit(entry_, '4'); }
void TForm1::BitBtn5Click() { AppendDigit(entry_, '5'); }
void TForm1::BitBtn6Click() { AppendDigit(entry_, '6'); }
void TForm1::BitBtn7Click() { AppendDigit(entry_, '7'); }
void TForm1::BitBtn8Click() { AppendDigit(entry_, '8'); }
void TForm1::BitBtn9Click() { AppendDigit(entry_, '9'); }
void TForm1::BitBtn10Click() { AppendDigit(entry_, '0'); }
void TForm1::BitBtn11Click() { Sine(Registers, entry_); }
void TForm1::BitBtn12Click() { Cosine(Registers, entry_); }
void TForm1::BitBtn13Click() { Tangent(Registers, entry_); }
void TForm1::BitBtn14Click() { Cotangent(Registers, entry_); }
void TForm1::BitBtn15Click() { MemoryAdd(Registers, entry_, 1); }
void TForm1::BitBtn16Click() { MemorySubtract(Registers, entry_, 1); }
void TForm1::BitBtn17Click() { ChooseOperation(Registers, entry_, '+'); }
void TForm1::BitBtn18Click() { ChooseOperation(Registers, entry_, '-'); }
void TForm1::BitBtn19Click() { Evaluate(Registers, entry_); }
void TForm1::BitBtn20Click() { ChooseOperation(Registers, entry_, '*'); }
void TForm1::BitBtn21Click() { ChooseOperation(Registers, entry_, '/'); }
void TForm1::BitBtn22Click() { ClearEntry(entry_); }
void TForm1::BitBtn23Click() { Reciprocal(Registers, entry_); }
void TForm1::BitBtn24Click() { ChoosePower(Registers, entry_); }
void TForm1::BitBtn25Click() { AppendComma(entry_); }
void TForm1::BitBtn26Click() { SquareRoot(Registers, entry_); }
void TForm1::BitBtn27Click() { Close(); }
void TForm1::BitBtn28Click() { MemoryRecall(Registers, entry_, 1); }
void TForm1::BitBtn29Click() { MemoryClear(Registers, 1); }
void TForm1::BitBtn30Click() { MemoryAdd(Registers, entry_, 2); }
void TForm1::BitBtn31Click() { MemoryClear(Registers, 2); }
void TForm1::BitBtn32Click() { MemoryRecall(Registers, entry_, 2); }
void TForm1::BitBtn33Click() { MemorySubtract(Registers, entry_, 2); }

void TForm1::N2Click() { Close(); }
void TForm1::N4Click() { Edit1->CopyToClipboard(); }
void TForm1::N5Click() { Edit1->PasteFromClipboard(); }
void TForm1::N7Click() { Form2->ShowModal(); }
void TForm1::N8Click() { Form3->ShowModal(); }
