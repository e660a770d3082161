/*
 * Builds a window's menu bar through Qt and returns each entry as a TMenuItem. A menu made by
 * AddMenu is passed back to AddItem, whose commands run their handlers through Dispatch rather
 * than straight from Qt's signal.
 */
#include "platform/menu.h"

#include "platform/dispatch.h"

#include <QAction>
#include <QMenu>

namespace {
// Qt reads "&" as an access-key mark; a caption shows its characters as they are.
QString Plain(QString caption) { return caption.replace(QLatin1Char('&'), QStringLiteral("&&")); }
} // namespace

TMainMenu::TMainMenu()
{
    setObjectName(QStringLiteral("MainMenu1"));
    setNativeMenuBar(false);
}

TMenuItem TMainMenu::AddMenu(const QString &name, const QString &caption)
{
    QMenu *menu = addMenu(Plain(caption));
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return TMenuItem(menu, menu->menuAction());
}

// The menu must come from AddMenu: an entry returned by AddItem holds a null menu.
TMenuItem TMainMenu::AddItem(const TMenuItem &menu, const QString &name, const QString &caption,
                             std::function<void()> onClick)
{
    QAction *action = menu.Menu()->addAction(Plain(caption));
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, action,
                     [handler = std::move(onClick)] { Dispatch(handler); });
    return TMenuItem(nullptr, action);
}
