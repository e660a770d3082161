#include "unit3.h"

#include "captions.h"
#include "info_window.h"
#include "look.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3()
{
    SetUpInformationWindow(*this, QStringLiteral("Form3"), Captions::AboutWindow, {409, 401},
                           {287, 148});
    Image1 = CreatePicture(*this, {0, 8, 409, 449}, QStringLiteral(":/pictures/about.bmp"));

    // The close button comes first in tab order, so it has the focus at the first showing.
    BitBtn1 = new TBitBtn(Client());
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(Scale(216), Scale(352), Scale(97), Scale(41));
    BitBtn1->setText(Captions::CloseButton);
    BitBtn1->setFont(Scale(SansSerifFont(16, FontStyle::Italic)));
    BitBtn1->SetFontColor(Colors::clBlue);
    BitBtn1->OnClick = [this] { BitBtn1Click(); };

    Memo1 = new TMemo(Client());
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(Scale(16), Scale(80), Scale(321), Scale(217));
    Memo1->setFont(Scale(SansSerifFont(11, FontStyle::Regular)));
    Memo1->SetColors(Colors::clBlue, Colors::clMoneyGreen);
    Memo1->SetLines(ResourceLines(QStringLiteral(":/texts/about.txt")));
    QWidget::setTabOrder(BitBtn1, Memo1);
}

void TForm3::BitBtn1Click() { Close(); }
