#include "platform/accessibility.h"

#include "platform/controls.h"
#include "platform/form.h"

#include <QAccessibleWidget>

namespace {

QAccessibleInterface *AccessibleWithRole(const QString &, QObject *object)
{
    if (auto *form = dynamic_cast<TForm *>(object)) {
        const bool dialog = form->windowType() == Qt::Dialog;
        return new QAccessibleWidget(form, dialog ? QAccessible::Dialog : QAccessible::Window);
    }
    if (auto *image = dynamic_cast<TImage *>(object))
        return new QAccessibleWidget(image, QAccessible::Graphic);
    return nullptr;
}

} // namespace

void InstallAccessibleRoles()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(AccessibleWithRole);
    installed = true;
}
