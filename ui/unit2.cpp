/*
 * Builds the Help window in its constructor with shared helpers; the close button's click then
 * runs BitBtn1Click, which calls Close.
 */
#include "ui/unit2.h"

#include "platform/look.h"
#include "ui/captions.h"
#include "ui/info_window.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2()
{
    SetUpInformationWindow(*this, QStringLiteral("Form2"), Captions::HelpWindow, {365, 266},
                           {404, 223});
    // Created first because Qt stacks later siblings above earlier ones, so the text and button
    // cover it.
    Image1 = CreatePicture(*this, {0, 0, 361, 265}, QStringLiteral(":/pictures/help.bmp"));
    Memo1 = CreateTextField(*this, {24, 32, 265, 169}, QStringLiteral(":/texts/help.txt"),
                            Captions::HelpTextName);
    Memo1->SetReadOnly(true);
    Memo1->SetColors(Colors::clOlive, Colors::clWindow());
    BitBtn1 = CreateCloseButton(*this, {256, 232, 89, 25}, SansSerifFont(13, FontStyle::Bold),
                                Colors::clTeal, Captions::CloseHelpDescription,
                                [this] { BitBtn1Click(); });
    // Needs both controls to exist already; Tab moves from the text to the button.
    QWidget::setTabOrder(Memo1, BitBtn1);
}

void TForm2::BitBtn1Click() { Close(); }
