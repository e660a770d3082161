#include "platform/accessibility.h"

#include "platform/accessible_text.h"
#include "platform/controls.h"
#include "platform/entry/edit.h"
#include "platform/entry/text_changes.h"
#include "platform/form.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

QString ButtonPressKey() { return QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText); }

namespace {

// A window with a sizeable frame is a window (AT-SPI: "frame"), a fixed dialog a dialog; while
// it is shown modally it says so, and a reader knows that nothing else of the program takes
// input.
class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(TForm *form)
        : QAccessibleWidget(form)
    {}
    QAccessible::Role role() const override
    {
        return widget()->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isModal();
        return state;
    }
};

class AccessibleButton : public QAccessibleWidget
{
public:
    explicit AccessibleButton(TBitBtn *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {}
    QString text(QAccessible::Text which) const override
    {
        QString text = QAccessibleWidget::text(which);
        if (which == QAccessible::Name && text.isEmpty())
            text = Button()->text();
        return text;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = Button()->isDown();
        return state;
    }
    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == pressAction()) {
            if (Button()->isEnabled())
                Button()->animateClick(); // drawn pressed for a moment, as by the keyboard
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    // One binding: Qt joins several with ";", which AT-SPI takes for its fields "mnemonic;
    // sequence;shortcut", so that a second key would be read as a shortcut from anywhere.
    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == pressAction())
            return {ButtonPressKey()};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    TBitBtn *Button() const { return static_cast<TBitBtn *>(widget()); }
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Where Qt has no announcement of its own, a notification that shows says its name: an
// invisible control of no size in the window, shown anew with each text.
class Announcer : public QWidget
{
public:
    explicit Announcer(QWidget *window)
        : QWidget(window)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
    }
    void Say(const QString &text)
    {
        hide();
        setAccessibleName(text);
        show();
    }
};

class AccessibleAnnouncer : public QAccessibleWidget
{
public:
    explicit AccessibleAnnouncer(Announcer *announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {}
};
#endif

QAccessibleInterface *AccessibleOfPlatform(const QString &, QObject *object)
{
    if (auto *form = dynamic_cast<TForm *>(object))
        return new AccessibleForm(form);
    if (auto *image = dynamic_cast<TImage *>(object))
        return new QAccessibleWidget(image, QAccessible::Graphic);
    if (auto *edit = dynamic_cast<TEdit *>(object))
        return CreateAccessibleEdit(edit);
    if (auto *button = dynamic_cast<TBitBtn *>(object))
        return new AccessibleButton(button);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (auto *announcer = dynamic_cast<Announcer *>(object))
        return new AccessibleAnnouncer(announcer);
#endif
    // Qt's name for the text of its message boxes.
    if (auto *label = qobject_cast<QLabel *>(object);
        label != nullptr && label->objectName() == QLatin1String("qt_msgbox_label"))
        return CreateAccessibleMessageText(label);
    return nullptr;
}

void ToScreenReaders(QAccessibleEvent *event);

QAccessible::UpdateHandler sink = nullptr;

// Qt hands an event to the platform's bridge to the screen readers only while no handler is
// installed.
void Forward(QAccessibleEvent *event)
{
    if (sink != nullptr) {
        sink(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(ToScreenReaders);
}

void ToScreenReaders(QAccessibleEvent *event)
{
    if (!PassesToScreenReaders(event))
        return;
    // A control that gets the focus is told once the events of the moment are over, and only
    // if it still has it and no modal dialog has opened over it meanwhile: a menu item that
    // opens a dialog first gives the focus back to the window's control, and a reader would
    // announce the window again before the dialog.
    // Menus tell of their items themselves.
    if (auto *widget = qobject_cast<QWidget *>(event->object());
        event->type() == QAccessible::Focus && widget != nullptr && event->child() < 0 &&
        qobject_cast<QMenuBar *>(widget) == nullptr && qobject_cast<QMenu *>(widget) == nullptr) {
        QMetaObject::invokeMethod(
            widget,
            [widget] {
                const QWidget *modal = QApplication::activeModalWidget();
                if (!widget->hasFocus() || (modal != nullptr && modal != widget->window()))
                    return;
                QAccessibleEvent focus(widget, QAccessible::Focus);
                Forward(&focus);
            },
            Qt::QueuedConnection);
        return;
    }
    Forward(event);
}

} // namespace

void SendScreenReaderEventsTo(QAccessible::UpdateHandler handler) { sink = handler; }

bool PassesToScreenReaders(QAccessibleEvent *event)
{
    const auto *edit = dynamic_cast<const TEdit *>(event->object());
    if (edit == nullptr)
        return true;
    switch (event->type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        return SendingTextChange();
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        return edit->hasFocus() && !edit->CaretIsProbed();
    default:
        return true;
    }
}

void Announce(QWidget *source, const QString &text)
{
    if (!QAccessible::isActive() || text.isEmpty())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, text);
    QAccessible::updateAccessibility(&event);
#else
    QWidget *window = source->window();
    Announcer *announcer = nullptr;
    for (QObject *child : window->children())
        if ((announcer = dynamic_cast<Announcer *>(child)) != nullptr)
            break;
    if (announcer == nullptr) {
        announcer = new Announcer(window);
        // Qt made the control's accessible object while the control was being made, as a plain
        // widget's; made anew, it is the notification's.
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(announcer);
            made != nullptr && made->role() != QAccessible::Notification)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
    announcer->Say(text);
#endif
}

void InstallAccessibleRoles()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(AccessibleOfPlatform);
        QAccessible::installUpdateHandler(ToScreenReaders);
    }
    installed = true;
}
