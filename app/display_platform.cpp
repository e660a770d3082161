#include "app/display_platform.h"

#include "app/startup.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QtGlobal>

namespace {

// The platforms the program means to start on, named in the report when none starts.
QString wantedPlatforms;
// The platforms whose Qt plugin is not installed, as Qt reports them.
QStringList missingPlugins;
QtMessageHandler nextHandler = nullptr;

const QLatin1String kPluginNotFound("Could not find the Qt platform plugin \"");

// Qt's own lines about a platform that did not start: the one line of MissingDisplayText
// says it instead. Qt 6.5 and later also name libxcb-cursor whenever the X platform does not
// start, whatever the cause; the package's dependencies bring that library.
bool IsPlatformStartNoise(const QString &message)
{
    return message.startsWith(QLatin1String("could not connect to display")) ||
           message.contains(QLatin1String("xcb-cursor0 or libxcb-cursor0 is needed")) ||
           message.startsWith(kPluginNotFound) ||
           message.startsWith(QLatin1String("Failed to create wl_display")) ||
           (message.startsWith(QLatin1String("Could not load the Qt platform plugin")) &&
            message.contains(QLatin1String("even though it was found")));
}

void OnQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(kPluginNotFound))
        missingPlugins << message.mid(kPluginNotFound.size()).section(QLatin1Char('"'), 0, 0);
    if (type == QtFatalMsg && message.contains(QLatin1String("no Qt platform plugin could be"))) {
        const QString missing =
            MissingDisplayText(wantedPlatforms, qEnvironmentVariable("DISPLAY"),
                               qEnvironmentVariable("WAYLAND_DISPLAY"), missingPlugins);
        LastChanceReport(qPrintable(missing));
    }
    if (type != QtFatalMsg && IsPlatformStartNoise(message))
        return;
    if (nextHandler != nullptr)
        nextHandler(type, context, message);
}

} // namespace

QString DisplayPlatformsFor(const QString &requested, const QString &display)
{
    if (!requested.isEmpty())
        return requested;
    // With an X server that cannot be reached, a Wayland compositor is still worth a try.
    return display.isEmpty() ? QStringLiteral("wayland") : QStringLiteral("xcb;wayland");
}

QString MissingDisplayText(const QString &platforms, const QString &display,
                           const QString &waylandDisplay, const QStringList &missingPlugins)
{
    QStringList missing;
    for (const QString &platform : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = platform.section(QLatin1Char(':'), 0, 0);
        if (missingPlugins.contains(name)) {
            missing << QStringLiteral("no Qt platform plugin \"%1\" installed").arg(name);
        } else if (name == QLatin1String("xcb")) {
            missing << (display.isEmpty()
                            ? QStringLiteral("no X display (DISPLAY is not set)")
                            : QStringLiteral("no X display at DISPLAY=%1").arg(display));
        } else if (name.startsWith(QLatin1String("wayland"))) {
            missing << (waylandDisplay.isEmpty()
                            ? QStringLiteral("no Wayland compositor (WAYLAND_DISPLAY is not set "
                                             "and none listens at wayland-0)")
                            : QStringLiteral("no Wayland compositor at WAYLAND_DISPLAY=%1")
                                  .arg(waylandDisplay));
        } else {
            missing << QStringLiteral("the display platform \"%1\" of QT_QPA_PLATFORM did not "
                                      "start")
                           .arg(name);
        }
    }
    if (missing.isEmpty())
        return QStringLiteral("no display platform to start on");
    return missing.join(QLatin1String(", and "));
}

bool WaylandSocketExists(const QString &waylandDisplay, const QString &runtimeDir)
{
    const QString name = waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay;
    if (QDir::isAbsolutePath(name))
        return QFileInfo(name).exists();
    return !runtimeDir.isEmpty() && QFileInfo(runtimeDir + QLatin1Char('/') + name).exists();
}

void ChooseDisplayPlatform()
{
    const QString requested = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    QString platforms = DisplayPlatformsFor(requested, display);
    // Unless the user named a platform, both X and Wayland are missing when none starts.
    wantedPlatforms = requested.isEmpty() ? QStringLiteral("xcb;wayland") : requested;
    // Without a compositor's socket, Wayland is not tried at all: the Wayland library's own
    // complaints would stand beside the one line that says what is missing.
    if (requested.isEmpty() &&
        !WaylandSocketExists(waylandDisplay, qEnvironmentVariable("XDG_RUNTIME_DIR"))) {
        if (display.isEmpty())
            LastChanceReport(
                qPrintable(MissingDisplayText(wantedPlatforms, display, waylandDisplay)));
        platforms = QStringLiteral("xcb");
    }
    qputenv("QT_QPA_PLATFORM", platforms.toLocal8Bit());
    // Wayland compositors and the desktop's menus find the program's desktop entry and icon
    // under this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(BRUSVENA_APP_ID));
    nextHandler = qInstallMessageHandler(OnQtMessage);
}
