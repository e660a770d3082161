#pragma once

#include <QString>

#include <span>

class TForm;

// What a screen reader says for each control of the three windows: a Russian name, as the
// interface is, and for the keys whose sign alone says little, a description of what they do.
struct AccessibleText
{
    const char *window;  // the window's objectName: Form1, Form2, Form3
    const char *control; // the control's objectName; nullptr for the window itself
    QString name;
    QString description;
};

std::span<const AccessibleText> AccessibleTexts();

// Gives the controls of a window, found by their objectName, their texts of the table.
void ApplyAccessibleTexts(TForm &form);
