#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

// What a test saw of an error report box before the watch dismissed it.
struct SeenBox
{
    QString title;
    QString text;           // as shown
    QString accessibleText; // what the accessibility layer reads for the message
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QWidget *owner = nullptr; // the window it was shown over
};

// Watches for modal windows while tests run: every message box is read and dismissed with
// its OK button, as a user would; a modal window still open after a few seconds is closed
// and counted, so that a test fails instead of hanging.
class ModalWatch
{
public:
    static void Start();
    // The boxes seen since the last call.
    static std::vector<SeenBox> TakeBoxes();
    static int StuckWindows();
    // Runs once, from inside the next modal loop that starts (a box or a modal window).
    static void WhenModal(std::function<void()> action);
};

// The environment of a GUI test, unless the caller's names other values: Qt's offscreen
// platform, the Russian locale (the window texts and "," as the separator) and a private
// runtime folder.
void PrepareTestEnvironment();

// The child of class T named name, or null. The platform's controls have no meta-object of
// their own (no Q_OBJECT), which findChild<T *> needs (Qt 6.8 refuses it; older versions
// took any QObject of that name); dynamic_cast checks the class instead.
template<typename T> T *ChildOf(const QObject *parent, const QString &name)
{
    for (QObject *child : parent->findChildren<QObject *>(name))
        if (auto *found = dynamic_cast<T *>(child))
            return found;
    return nullptr;
}

#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
