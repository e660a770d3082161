/*
 * Keeps the Russian texts a screen reader speaks in one table, each row keyed by a window's
 * objectName and a control's, and puts them on live widgets. ApplyAccessibleTexts walks the table
 * for one form, passes over the rows of other windows and sets both texts on the form or on the
 * child it finds. The form and its controls must have their objectNames before that call, as
 * nothing else links a row to a widget.
 */
#include "ui/accessible_names.h"

#include "platform/form.h"

#include <QWidget>

namespace {

// Used by the Image1 row of each window. It must stay above kTexts: objects of one source file are
// initialised in the order they are defined, so a table placed first would copy a string not yet
// built.
const QString kPicture = QStringLiteral("Фоновый рисунок");
// Starts with a colon because it is joined straight onto a noun: "Сложение" becomes "Сложение:
// число в поле ввода…". The power key has its own sentence, as its two numbers are a base and an
// exponent.
const QString kOperationWaits = QStringLiteral(": число в поле ввода становится первым, "
                                               "второе вводится после, затем «Равно»");

// Window and control together identify a row. A control name alone does not: BitBtn1 is the digit
// 1 in Form1 and the close button in Form2 and Form3.
const AccessibleText kTexts[] = {
    {"Form1", nullptr, QStringLiteral("Брусвена"), QStringLiteral("Калькулятор")},
    {"Form1", "MainMenu1", QStringLiteral("Главное меню"), {}},
    {"Form1", "Image1", kPicture, {}},
    {"Form1", "Edit1", QStringLiteral("Поле ввода"),
     QStringLiteral("Число, с которым работают клавиши, и результат")},
    {"Form1", "BitBtn1", QStringLiteral("1"), {}},
    {"Form1", "BitBtn2", QStringLiteral("2"), {}},
    {"Form1", "BitBtn3", QStringLiteral("3"), {}},
    {"Form1", "BitBtn4", QStringLiteral("4"), {}},
    {"Form1", "BitBtn5", QStringLiteral("5"), {}},
    {"Form1", "BitBtn6", QStringLiteral("6"), {}},
    {"Form1", "BitBtn7", QStringLiteral("7"), {}},
    {"Form1", "BitBtn8", QStringLiteral("8"), {}},
    {"Form1", "BitBtn9", QStringLiteral("9"), {}},
    {"Form1", "BitBtn10", QStringLiteral("0"), {}},
    {"Form1", "BitBtn11", QStringLiteral("Синус"), QStringLiteral("Синус угла в градусах")},
    {"Form1", "BitBtn12", QStringLiteral("Косинус"), QStringLiteral("Косинус угла в градусах")},
    {"Form1", "BitBtn13", QStringLiteral("Тангенс"), QStringLiteral("Тангенс угла в градусах")},
    {"Form1", "BitBtn14", QStringLiteral("Котангенс"), QStringLiteral("Котангенс угла в градусах")},
    {"Form1", "BitBtn15", QStringLiteral("Память 1 плюс"),
     QStringLiteral("Прибавляет число к ячейке памяти 1")},
    {"Form1", "BitBtn16", QStringLiteral("Память 1 минус"),
     QStringLiteral("Вычитает число из ячейки памяти 1")},
    {"Form1", "BitBtn17", QStringLiteral("Плюс"), QStringLiteral("Сложение") + kOperationWaits},
    {"Form1", "BitBtn18", QStringLiteral("Минус"), QStringLiteral("Вычитание") + kOperationWaits},
    {"Form1", "BitBtn19", QStringLiteral("Равно"), QStringLiteral("Вычисляет результат")},
    {"Form1", "BitBtn20", QStringLiteral("Умножить"),
     QStringLiteral("Умножение") + kOperationWaits},
    {"Form1", "BitBtn21", QStringLiteral("Разделить"), QStringLiteral("Деление") + kOperationWaits},
    {"Form1", "BitBtn22", QStringLiteral("Очистить"), QStringLiteral("Очищает поле ввода")},
    {"Form1", "BitBtn23", QStringLiteral("Обратное число"),
     QStringLiteral("Единица, делённая на число")},
    {"Form1", "BitBtn24", QStringLiteral("Степень"),
     QStringLiteral("Возведение в целую степень: число в поле ввода становится основанием, "
                    "показатель вводится после, затем «Равно»")},
    {"Form1", "BitBtn25", QStringLiteral("Запятая"),
     QStringLiteral("Добавляет запятую, начало дробной части")},
    {"Form1", "BitBtn26", QStringLiteral("Квадратный корень"),
     QStringLiteral("Квадратный корень из числа")},
    {"Form1", "BitBtn27", QStringLiteral("Выход"), QStringLiteral("Закрывает калькулятор")},
    {"Form1", "BitBtn28", QStringLiteral("Вызов памяти 1"),
     QStringLiteral("Выводит ячейку памяти 1 в поле ввода и очищает ячейку")},
    {"Form1", "BitBtn29", QStringLiteral("Очистка памяти 1"),
     QStringLiteral("Очищает ячейку памяти 1")},
    {"Form1", "BitBtn30", QStringLiteral("Память 2 плюс"),
     QStringLiteral("Прибавляет число к ячейке памяти 2")},
    {"Form1", "BitBtn31", QStringLiteral("Очистка памяти 2"),
     QStringLiteral("Очищает ячейку памяти 2")},
    {"Form1", "BitBtn32", QStringLiteral("Вызов памяти 2"),
     QStringLiteral("Выводит ячейку памяти 2 в поле ввода и очищает ячейку")},
    {"Form1", "BitBtn33", QStringLiteral("Память 2 минус"),
     QStringLiteral("Вычитает число из ячейки памяти 2")},
    {"Form2", nullptr, QStringLiteral("Справка"), {}},
    {"Form2", "Image1", kPicture, {}},
    {"Form2", "Memo1", QStringLiteral("Текст справки"), {}},
    {"Form2", "BitBtn1", QStringLiteral("Закрыть"), QStringLiteral("Закрывает справку")},
    {"Form3", nullptr, QStringLiteral("О программе"), {}},
    {"Form3", "Image1", kPicture, {}},
    {"Form3", "Memo1", QStringLiteral("Текст о программе"), {}},
    {"Form3", "BitBtn1", QStringLiteral("Закрыть"), QStringLiteral("Закрывает окно «О программе»")},
};

} // namespace

// The span views kTexts itself, without a copy. The table is built at start-up, so static
// initialisers of other source files must not rely on it being filled.
std::span<const AccessibleText> AccessibleTexts() { return kTexts; }

// For Form2 this touches four widgets: the window, Image1, Memo1 and BitBtn1. A form whose name is
// not in the table is left unchanged.
void ApplyAccessibleTexts(TForm &form)
{
    for (const AccessibleText &text : kTexts) {
        // Without this test Form2's close button would be named "1" by a Form1 row and end with
        // Form3's description.
        if (form.objectName() != QLatin1String(text.window))
            continue;
        // findChild searches children at any depth, so a control may sit inside a container of the
        // form.
        QWidget *widget = text.control == nullptr
                              ? &form
                              : form.findChild<QWidget *>(QLatin1String(text.control));
        // A name with no matching widget costs only its own row; the rows after it are still
        // applied.
        if (widget == nullptr)
            continue;
        widget->setAccessibleName(text.name);
        // An empty description is set too, so it clears one given earlier.
        widget->setAccessibleDescription(text.description);
    }
}
