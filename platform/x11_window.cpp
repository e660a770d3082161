#include "platform/x11_window.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The Motif window-manager hints: which of the two parts count, the functions the window
// manager may perform and the decorations it draws.
enum : std::uint32_t
{
    kHintsFunctions = 1u << 0,
    kHintsDecorations = 1u << 1,
    kFunctionMove = 1u << 2,
    kDecorBorder = 1u << 1,
    kDecorTitle = 1u << 3,
};

xcb_connection_t *X11Connection()
{
    if (qGuiApp == nullptr)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply != nullptr)
        atom = reply->atom;
    std::free(reply);
    return atom;
}

class DestructionWatch : public QAbstractNativeEventFilter
{
public:
    explicit DestructionWatch(std::function<void(WId)> onDestroyed)
        : onDestroyed_(std::move(onDestroyed))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DestructionWatch() override
    {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks events sent by a client; a destruction is reported by the server.
        if ((event->response_type & 0x7F) == XCB_DESTROY_NOTIFY && onDestroyed_) {
            const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
            onDestroyed_(static_cast<WId>(destroyed->window));
        }
        return false;
    }

private:
    std::function<void(WId)> onDestroyed_;
};

} // namespace

void AskForCaptionAlone(QWidget &window)
{
    xcb_connection_t *connection = X11Connection();
    if (connection == nullptr)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t hintsAtom = Atom(connection, "_MOTIF_WM_HINTS");
    const std::uint32_t hints[5] = {kHintsFunctions | kHintsDecorations, kFunctionMove,
                                    kDecorBorder | kDecorTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hintsAtom, hintsAtom, 32, 5, hints);
    // Qt gives every window the application's icon.
    xcb_delete_property(connection, id, Atom(connection, "_NET_WM_ICON"));
    xcb_flush(connection);
}

QAbstractNativeEventFilter *WatchWindowDestruction(std::function<void(WId)> onDestroyed)
{
    if (X11Connection() == nullptr)
        return nullptr;
    return new DestructionWatch(std::move(onDestroyed));
}
