/*
 * Every 10 ms a timer calls Poll, which looks at the active modal widget and takes one step: it
 * runs the queued actions, or records and dismisses a message box, or times another window. The
 * timer also fires inside nested modal loops, so a test blocked in one still gets its actions run.
 * Boxes, actions and the stuck count live in file-level variables shared with ModalWatch. Start
 * needs an existing qApp; PrepareTestEnvironment must run before that object is created, because
 * Qt picks its platform then.
 */
#include "tests/support/gui_harness.h"

#include "platform/form.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

std::vector<SeenBox> boxes;
int stuck = 0;
std::vector<std::function<void()>> pending;
QPointer<QWidget> openModal;
QElapsedTimer openFor;

void Poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return;
    if (!pending.empty()) {
        // Taken out of the list before they run, so that an action that opens a nested modal loop
        // is not run again from there.
        auto actions = std::move(pending);
        pending.clear();
        for (auto &action : actions)
            action();
        // An action may have closed the modal window, so it is looked up afresh on the next tick.
        return;
    }
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        SeenBox seen;
        seen.title = box->windowTitle();
        seen.text = box->text();
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            if (QAccessibleInterface *readable = QAccessible::queryAccessibleInterface(label))
                seen.accessibleText = readable->text(QAccessible::Name);
        seen.format = box->textFormat();
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        seen.owner = box->parentWidget();
        boxes.push_back(seen);
        box->button(QMessageBox::Ok)->click();
        return;
    }
    if (modal != openModal) {
        openModal = modal;
        openFor.start();
    } else if (openFor.elapsed() > 5000) {
        ++stuck;
        if (auto *form = dynamic_cast<TForm *>(modal))
            form->SetModalResult(mrCancel);
        openModal = nullptr;
    }
}

} // namespace

void ModalWatch::Start()
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, Poll);
    timer->start(10);
}

std::vector<SeenBox> ModalWatch::TakeBoxes() { return std::exchange(boxes, {}); }

int ModalWatch::StuckWindows() { return stuck; }

void ModalWatch::WhenModal(std::function<void()> action) { pending.push_back(std::move(action)); }

void PrepareTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_ALL", "ru_RU.UTF-8");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + QStringLiteral("/brusvena-tests-runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
}
