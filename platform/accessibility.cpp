#include "platform/accessibility.h"

#include "platform/accessible_text.h"
#include "platform/controls.h"
#include "platform/edit.h"
#include "platform/form.h"

#include <QAccessibleWidget>
#include <QLabel>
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
    // Qt's name for the text of its message boxes.
    if (auto *label = qobject_cast<QLabel *>(object);
        label != nullptr && label->objectName() == QLatin1String("qt_msgbox_label"))
        return CreateAccessibleMessageText(label);
    return nullptr;
}

} // namespace

void InstallAccessibleRoles()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(AccessibleOfPlatform);
    installed = true;
}
