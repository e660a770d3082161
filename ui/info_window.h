#pragma once

#include "platform/controls.h"
#include "platform/form.h"

#include <functional>

// What the Help and About windows share: a fixed dialog scaled by the window font's text
// height, on the button-face colour, with a background picture and a text from the resources.

void SetUpInformationWindow(TForm &form, const QString &name, const QString &caption,
                            QSize designClient, QPoint position);

// Image1 at a rectangle in design pixels, drawing a picture of the resources; a screen reader
// calls it the background picture.
TImage *CreatePicture(TForm &form, QRect designRect, const QString &resource);

// The close button BitBtn1 ("Закрыть") at a rectangle in design pixels, in its own font, with
// what it closes for a screen reader.
TBitBtn *CreateCloseButton(TForm &form, QRect designRect, const QFont &font, const QColor &color,
                           const QString &description, std::function<void()> onClick);

// The text field Memo1 at a rectangle in design pixels, holding a text of the resources, with
// its name for a screen reader.
TMemo *CreateTextField(TForm &form, QRect designRect, const QString &resource, const QString &name);

// The lines of a window text kept in the resources, each ending in CR LF.
QStringList ResourceLines(const QString &path);
