#pragma once

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

// A click as the window system delivers it, so that modality and focus behave as for a user.
inline void ClickAsUser(QWidget *widget, QPoint at = {})
{
    QWidget *top = widget->window();
    const QPoint local = at.isNull() ? widget->rect().center() : at;
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, local));
}

inline void DoubleClickAsUser(QWidget *widget)
{
    QWidget *top = widget->window();
    const QPoint at = widget->mapTo(top, widget->rect().center());
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, at);
}

// A key as the window system delivers it, to the window's focus.
inline void KeyAsUser(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
}
