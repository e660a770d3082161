#pragma once

#include <QMenuBar>

#include <functional>

class QAction;
class QMenu;

// One entry of the main menu: a menu of the bar, or a command in one of those menus.
class TMenuItem
{
public:
    TMenuItem(QMenu *menu, QAction *action)
        : menu_(menu)
        , action_(action)
    {}
    QMenu *Menu() const { return menu_; }
    QAction *Action() const { return action_; }

private:
    QMenu *menu_;     // for a menu of the bar
    QAction *action_; // the entry that opens it, or the command
};

// The menu bar of a window. Captions are plain: no access keys, no shortcuts.
class TMainMenu : public QMenuBar
{
public:
    TMainMenu();

    // A menu of the bar.
    TMenuItem AddMenu(const QString &name, const QString &caption);
    // A command at the end of a menu; its handler runs through the dispatch.
    TMenuItem AddItem(const TMenuItem &menu, const QString &name, const QString &caption,
                      std::function<void()> onClick);
};
