/*
 * Builds the About window in its constructor, giving the text field its own font and colours, and
 * closes the window when its button is clicked.
 */
#include "ui/unit3.h"

#include "platform/look.h"
#include "ui/captions.h"
#include "ui/info_window.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3()
{
    SetUpInformationWindow(*this, QStringLiteral("Form3"), Captions::AboutWindow, {409, 401},
                           {287, 148});
    // Top 8 plus height 449 reaches 457, past the window's 401, so the picture's lower edge falls
    // outside.
    Image1 = CreatePicture(*this, {0, 8, 409, 449}, QStringLiteral(":/pictures/about.bmp"));
    // The close button comes first in tab order, so it has the focus at the first showing.
    BitBtn1 = CreateCloseButton(*this, {216, 352, 97, 41}, SansSerifFont(16, FontStyle::Italic),
                                Colors::clBlue, Captions::CloseAboutDescription,
                                [this] { BitBtn1Click(); });
    Memo1 = CreateTextField(*this, {16, 80, 321, 217}, QStringLiteral(":/texts/about.txt"),
                            Captions::AboutTextName);
    Memo1->setFont(Scale(SansSerifFont(11, FontStyle::Regular)));
    Memo1->SetColors(Colors::clBlue, Colors::clMoneyGreen);
    // Keeps the button ahead of the text even if the creation order above changes.
    QWidget::setTabOrder(BitBtn1, Memo1);
}

void TForm3::BitBtn1Click() { Close(); }
