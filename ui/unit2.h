#pragma once

#include "platform/controls.h"
#include "platform/form.h"

// The Help window: a read-only text over a still life, and a close button.
class TForm2 : public TForm
{
public:
    TForm2();

    TImage *Image1 = nullptr;
    TMemo *Memo1 = nullptr;
    TBitBtn *BitBtn1 = nullptr;

    void BitBtn1Click();
};

extern TForm2 *Form2;
