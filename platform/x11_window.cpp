/*
 * Talks to the X server directly over Qt's own xcb connection: it writes window-manager hints on a
 * window and watches the event stream that Qt receives. The two watches share a base that installs
 * itself as a native event filter, hands over each xcb event and lets Qt process it afterwards.
 * The three public functions first ask for the connection and do nothing, or return null, where
 * there is none. A returned watch belongs to the caller, whose delete ends it.
 */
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
    // These two bits go into the first word of the property, the kFunction bit into the second and
    // the kDecor bits into the third, so equal values such as 1u << 1 do not clash.
    kHintsFunctions = 1u << 0,
    kHintsDecorations = 1u << 1,
    kFunctionMove = 1u << 2,
    kDecorBorder = 1u << 1,
    kDecorTitle = 1u << 3,
};

// Null before the application object exists and on a platform other than X11. The connection
// remains Qt's, so it must not be closed here.
xcb_connection_t *X11Connection()
{
    if (qGuiApp == nullptr)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Waits for the server's reply, so each call costs a round trip. The 0 asks the server to create
// the name if it does not exist yet; a failed request gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply != nullptr)
        atom = reply->atom;
    // xcb allocates replies with malloc, and free accepts the null of a failed request.
    std::free(reply);
    return atom;
}

// A filter of the X events that Qt receives, installed on the application for its lifetime.
class XEventWatch : public QAbstractNativeEventFilter
{
public:
    // The application object must exist by now.
    XEventWatch() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~XEventWatch() override
    {
        // A watch may be deleted after the application object is gone, and then there is nothing
        // to remove it from.
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        // The type name has to be checked before the cast, since it alone tells what message
        // points to.
        if (eventType == "xcb_generic_event_t")
            Seen(*static_cast<const xcb_generic_event_t *>(message));
        // True would stop Qt from handling the event.
        return false;
    }

protected:
    // The event, left to Qt as it is.
    virtual void Seen(const xcb_generic_event_t &event) = 0;
};

class DestructionWatch : public XEventWatch
{
public:
    explicit DestructionWatch(std::function<void(WId)> onDestroyed)
        : onDestroyed_(std::move(onDestroyed))
    {}

protected:
    void Seen(const xcb_generic_event_t &event) override
    {
        // The top bit marks events sent by a client; a destruction is reported by the server.
        if ((event.response_type & 0x7F) == XCB_DESTROY_NOTIFY && onDestroyed_) {
            const auto &destroyed = reinterpret_cast<const xcb_destroy_notify_event_t &>(event);
            // The callback runs inside the filter, before Qt itself handles the destruction.
            onDestroyed_(static_cast<WId>(destroyed.window));
        }
    }

private:
    std::function<void(WId)> onDestroyed_;
};

// Reads the window's state again after each change of it and asks for removal if exactly one axis
// is maximised. The removal changes the state once more, but then neither axis is set, so the
// exchange ends.
class OneAxisMaximizeUndo : public XEventWatch
{
public:
    OneAxisMaximizeUndo(xcb_connection_t *connection, xcb_window_t window)
        : connection_(connection)
        , window_(window)
        , state_(Atom(connection, "_NET_WM_STATE"))
        , horizontal_(Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"))
        , vertical_(Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"))
    {}

protected:
    void Seen(const xcb_generic_event_t &event) override
    {
        if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return;
        const auto &changed = reinterpret_cast<const xcb_property_notify_event_t &>(event);
        // A deleted property is passed over, as it leaves no state to read.
        if (changed.window == window_ && changed.atom == state_ &&
            changed.state == XCB_PROPERTY_NEW_VALUE && OneAxisMaximized())
            AskToTakeOffTheMaximize();
    }

private:
    bool OneAxisMaximized() const
    {
        // The event says that the property changed but not what it holds, so the value is fetched
        // with a blocking request. At most 64 atoms are read; a property that is missing or of
        // another type has length 0 and counts as not maximised.
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(connection_, 0, window_, state_, XCB_ATOM_ATOM, 0, 64);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(connection_, cookie, nullptr);
        if (reply == nullptr)
            return false;
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        bool horizontal = false;
        bool vertical = false;
        for (int i = 0; i < count; ++i) {
            horizontal = horizontal || atoms[i] == horizontal_;
            vertical = vertical || atoms[i] == vertical_;
        }
        std::free(reply);
        // True for one axis alone: with both set, or neither, the two flags are equal.
        return horizontal != vertical;
    }

    // EWMH's _NET_WM_STATE request: a client message to the root window, removing both
    // states, from a normal application.
    void AskToTakeOffTheMaximize()
    {
        constexpr std::uint32_t kRemove = 0;
        constexpr std::uint32_t kFromApplication = 1;
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = window_;
        request.type = state_;
        request.data.data32[0] = kRemove;
        request.data.data32[1] = horizontal_;
        request.data.data32[2] = vertical_;
        request.data.data32[3] = kFromApplication;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        // The message goes to the root window with the two substructure masks, because a window
        // manager selects those events there.
        xcb_send_event(connection_, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&request));
        xcb_flush(connection_);
    }

    xcb_connection_t *connection_;
    xcb_window_t window_;
    xcb_atom_t state_;
    xcb_atom_t horizontal_;
    xcb_atom_t vertical_;
};

} // namespace

void AskForCaptionAlone(QWidget &window)
{
    xcb_connection_t *connection = X11Connection();
    if (connection == nullptr)
        return;
    // winId() creates the native window if there is none yet, so the properties have a window to
    // go on.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t hintsAtom = Atom(connection, "_MOTIF_WM_HINTS");
    // The words are the flags, functions, decorations, input mode and status: here 3 (both parts
    // count), 4 (move), 10 (border and title), 0 and 0.
    const std::uint32_t hints[5] = {kHintsFunctions | kHintsDecorations, kFunctionMove,
                                    kDecorBorder | kDecorTitle, 0, 0};
    // The property's type is the same atom as its name; 32 and 5 give the bits of an item and the
    // number of items.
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

QAbstractNativeEventFilter *UndoOneAxisMaximize(QWidget &window)
{
    xcb_connection_t *connection = X11Connection();
    if (connection == nullptr)
        return nullptr;
    return new OneAxisMaximizeUndo(connection, static_cast<xcb_window_t>(window.winId()));
}
