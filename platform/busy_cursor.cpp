#include "platform/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

void ShowBusyCursor(bool busy) noexcept
{
    if (qGuiApp == nullptr)
        return;
    // Qt applies an override cursor to every window at once and sends it to the X server
    // without waiting for the event loop.
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}
