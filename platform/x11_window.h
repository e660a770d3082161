#pragma once

#include <QtGui/qwindowdefs.h>

#include <functional>

class QAbstractNativeEventFilter;
class QWidget;

// What the windows ask of an X window manager beyond what Qt's window flags give, and what
// they learn from the X server. Nothing happens on other window systems.

// Asks for a title bar with the caption alone: no icon, no window menu and no buttons; the
// window manager may move the window, and do nothing else to it (the Motif hints, which X
// window managers read for the frame). Qt asks for no decorations at all for a title without
// buttons, which leaves the frame to the window manager's defaults.
void AskForCaptionAlone(QWidget &window);

// Watches for the destruction of X windows by anyone, another X client included; runs
// onDestroyed with the window's id. The filter is installed on the application and removed
// when deleted.
QAbstractNativeEventFilter *WatchWindowDestruction(std::function<void(WId)> onDestroyed);

// Undoes a maximise of one axis alone (EWMH _NET_WM_STATE_MAXIMIZED_HORZ or _VERT), which some
// window managers offer and Qt's window states do not show: once the window manager has set
// it, the window asks to have it taken off again, and the window manager gives back the size
// and place it had. A maximise of both axes is Qt's maximised state. The filter is installed
// on the application and removed when deleted.
QAbstractNativeEventFilter *UndoOneAxisMaximize(QWidget &window);
