#include "unit2.h"

#include "captions.h"
#include "info_window.h"
#include "look.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2()
{
    SetUpInformationWindow(*this, QStringLiteral("Form2"), Captions::HelpWindow, {365, 266},
                           {404, 223});
    Image1 = CreatePicture(*this, {0, 0, 361, 265}, QStringLiteral(":/pictures/help.bmp"));

    Memo1 = new TMemo(Client());
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(Scale(24), Scale(32), Scale(265), Scale(169));
    Memo1->SetReadOnly(true);
    Memo1->SetColors(Colors::clOlive, Colors::clWindow());
    Memo1->SetLines(ResourceLines(QStringLiteral(":/texts/help.txt")));

    BitBtn1 = new TBitBtn(Client());
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(Scale(256), Scale(232), Scale(89), Scale(25));
    BitBtn1->setText(Captions::CloseButton);
    BitBtn1->setFont(Scale(SansSerifFont(13, FontStyle::Bold)));
    BitBtn1->SetFontColor(Colors::clTeal);
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    QWidget::setTabOrder(Memo1, BitBtn1);
}

void TForm2::BitBtn1Click() { Close(); }
