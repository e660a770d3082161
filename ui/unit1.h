#pragma once

// The three windows of the program: the calculator (Unit1), Help (Unit2) and About (Unit3).
// Each holds its layout and its handlers; the calculator's state lives in the core.

#include "calc/key_table.h"
#include "calc/registers.h"
#include "platform/controls.h"
#include "platform/entry/edit.h"
#include "platform/form.h"
#include "platform/menu.h"

#include <array>
#include <optional>

// The edit box seen by the core as its entry field. A key's new text replaces the whole entry:
// the caret at its end, nothing selected, no undo history.
class EditEntryField : public EntryField
{
public:
    explicit EditEntryField(TEdit &edit)
        : edit_(edit)
    {}
    std::string ReadText() const override { return edit_.Text(); }
    void ReplaceText(const std::string &text) override { edit_.SetText(text); }
    void ClearText() override { edit_.Clear(); }

private:
    TEdit &edit_;
};

// The main window: the entry field, the 33 keys, the background picture and the menu.
class TForm1 : public TForm
{
public:
    TForm1();

    TImage *Image1 = nullptr;
    TEdit *Edit1 = nullptr;
    std::array<TBitBtn *, 34> BitBtn{}; // BitBtn[1] to BitBtn[33]
    TMainMenu *MainMenu1 = nullptr;
    TMenuItem N1{nullptr, nullptr}, N2{nullptr, nullptr}, N3{nullptr, nullptr},
        N4{nullptr, nullptr}, N5{nullptr, nullptr}, N6{nullptr, nullptr}, N7{nullptr, nullptr},
        N8{nullptr, nullptr};

    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn10Click();
    void BitBtn11Click();
    void BitBtn12Click();
    void BitBtn13Click();
    void BitBtn14Click();
    void BitBtn15Click();
    void BitBtn16Click();
    void BitBtn17Click();
    void BitBtn18Click();
    void BitBtn19Click();
    void BitBtn20Click();
    void BitBtn21Click();
    void BitBtn22Click();
    void BitBtn23Click();
    void BitBtn24Click();
    void BitBtn25Click();
    void BitBtn26Click();
    void BitBtn27Click();
    void BitBtn28Click();
    void BitBtn29Click();
    void BitBtn30Click();
    void BitBtn31Click();
    void BitBtn32Click();
    void BitBtn33Click();
    void N2Click();
    void N4Click();
    void N5Click();
    void N7Click();
    void N8Click();

private:
    void CreateMenu();
    void CreateKeys();
    // Runs the core operation of BitBtn<number> on the registers and the entry field.
    void RunKey(int number);

    // Made with the edit box, in the constructor.
    std::optional<EditEntryField> entry_;
    std::array<KeyOperation, 34> operations_{}; // by BitBtn number
};

extern TForm1 *Form1;
