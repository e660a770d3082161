#pragma once

#include <QString>
#include <QStringList>

// The choice of Qt's display platform, made before the application object exists. The
// windows stand at exact screen positions, which only X lets a program choose: X (or XWayland)
// is taken whenever DISPLAY is set, Wayland otherwise. A platform named in QT_QPA_PLATFORM is
// left as it is.
//
// When no platform can start, the program says in one line what is missing and ends with
// exit code 2, in place of Qt's report about its plugins.
void ChooseDisplayPlatform();

// The platforms to try, in order, as Qt's QT_QPA_PLATFORM takes them ("xcb;wayland").
QString DisplayPlatformsFor(const QString &requested, const QString &display);

// Whether a Wayland compositor's socket is there to connect to: WAYLAND_DISPLAY (wayland-0
// when unset) as an absolute path or in the runtime folder.
bool WaylandSocketExists(const QString &waylandDisplay, const QString &runtimeDir);

// The line that names what is missing when none of the platforms could start: the X display,
// the Wayland compositor, or the Qt plugin of a platform.
QString MissingDisplayText(const QString &platforms, const QString &display,
                           const QString &waylandDisplay, const QStringList &missingPlugins = {});
