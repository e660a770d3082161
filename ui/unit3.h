#pragma once

#include "platform/controls.h"
#include "platform/form.h"

// The About window: the author's greeting, editable, over the toy pigs, and a close button.
class TForm3 : public TForm
{
public:
    TForm3();

    TImage *Image1 = nullptr;
    TBitBtn *BitBtn1 = nullptr;
    TMemo *Memo1 = nullptr;

    void BitBtn1Click();
};

extern TForm3 *Form3;
