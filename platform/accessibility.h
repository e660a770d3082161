#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

// What a screen reader finds in the platform's own kinds of window and control, where Qt
// would call them all a "client" (AT-SPI: "filler") or read a long entry only in part:
// - a window with a sizeable frame is a window (AT-SPI: "frame"), a fixed dialog a dialog,
//   and a window shown modally has the state modal;
// - a picture is a graphic;
// - the entry's text is its whole text (accessible_text.h), and so is the error box's message;
//   each text is one run of text attributes;
// - a key's press action names the key that presses it from the keyboard;
// - the entry reports its changes itself, in the whole text (NotifyTextChange()), and its caret
//   and selection only while it has the focus (PassesToScreenReaders()).
// Install before the first window is made: Qt keeps the accessible object of a widget once it
// has made one.
void InstallAccessibleRoles();

// The key of the keyboard that presses a push button (TBitBtn) while it has the focus, as a
// reader says it: Space. Enter does the same for TBitBtn; a button has only one key binding.
QString ButtonPressKey();

// Whether a screen reader hears of an accessibility event of Qt's: not the entry line edit's
// own reports of a change of what it shows, and nothing of its caret and selection while the
// focus is elsewhere (a key that replaces the entry's text moves its caret).
bool PassesToScreenReaders(QAccessibleEvent *event);

// Where the events that pass go: to the platform's bridge to the screen readers (nullptr), or,
// for a test, to a function of its own.
void SendScreenReaderEventsTo(QAccessible::UpdateHandler handler);

// Says a text to the user of a screen reader, without moving the focus: the new text of the
// entry after a key's press, while the focus stays on the key. source is the control that
// the text concerns.
void Announce(QWidget *source, const QString &text);
