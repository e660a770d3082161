#include "unit2.h"

#include "captions.h"
#include "look.h"

#include <QFile>

TForm2 *Form2 = nullptr;

QStringList ResourceLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the break after the last line
    return lines;
}

TForm2::TForm2()
{
    setObjectName(QStringLiteral("Form2"));
    SetCaption(Captions::HelpWindow);
    SetBorderStyle(TBorderStyle::Dialog);
    SetScaled(true);
    SetColor(Colors::clBtnFace());
    setFont(Scale(SansSerifFont(11, FontStyle::Regular)));
    SetClientSize(Scale(365), Scale(266));
    SetOuterPosition(404, 223);

    Image1 = new TImage(Client());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, Scale(361), Scale(265));
    Image1->SetPicture(QPixmap(QStringLiteral(":/pictures/help.bmp")));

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
