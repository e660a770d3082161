/*
 * Carries the program from its process-wide settings through the windows and the event loop to
 * their destruction. StartApplication has to come first, since CreateWindows and RunAndShutDown
 * work through the Application pointer. A fault of the start-up leaves through LastChanceReport,
 * called directly or from the Qt message handler.
 */
#include "app/startup.h"

#include "app/fault_message.h"
#include "calc/decimal_separator.h"
#include "calc/float_unit.h"
#include "calc/power.h"
#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/busy_cursor.h"
#include "ui/unit1.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace {

constexpr int kStartFailed = 2;

QtMessageHandler previousHandler = nullptr;

void OnQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // LastChanceReport does not return, so a fatal message reaches neither previousHandler nor the
    // abort Qt would follow it with.
    if (type == QtFatalMsg)
        LastChanceReport(qPrintable(message));
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
}

} // namespace

std::unique_ptr<TApplication> StartApplication(int argc, char **argv)
{
    // Large blocks (a pasted megabyte, its layout) come from the system and go back to it
    // when freed; glibc would otherwise raise this threshold and keep them in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    SetFloatingPointSettings();
    ReadDecimalSeparator();
    auto application = std::make_unique<TApplication>(argc, argv);
    application->OnSettingsChange = [] { ReadDecimalSeparator(true); };
    application->ReadFaultMessage = CalculatorFaultMessage;
    SetLongPowerHook(ShowBusyCursor);
    return application;
}

void CreateWindows()
{
    InstallAccessibleRoles();
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->CreateForm(Form3);
}

void RunAndShutDown()
{
    Application->Run();
    Application->DestroyForms();
}

void InstallLastChanceReport() { previousHandler = qInstallMessageHandler(OnQtMessage); }

void LastChanceReport(const char *what)
{
    std::fprintf(stderr, "brusvena: the program could not start: %s\n", what);
    // std::_Exit runs no destructors or atexit handlers and need not flush streams, so the report
    // is flushed first.
    std::fflush(stderr);
    std::_Exit(kStartFailed);
}
