#include "unit3.h"

#include "captions.h"
#include "look.h"
#include "unit2.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3()
{
    setObjectName(QStringLiteral("Form3"));
    SetCaption(Captions::AboutWindow);
    SetBorderStyle(TBorderStyle::Dialog);
    SetScaled(true);
    SetColor(Colors::clBtnFace());
    setFont(Scale(SansSerifFont(11, FontStyle::Regular)));
    SetClientSize(Scale(409), Scale(401));
    SetOuterPosition(287, 148);

    Image1 = new TImage(Client());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, Scale(8), Scale(409), Scale(449));
    Image1->SetPicture(QPixmap(QStringLiteral(":/pictures/about.bmp")));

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
