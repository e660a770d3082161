#include "app/startup.h"
#include "calc/float_unit.h"
#include "calc/number_text.h"
#include "platform/application.h"

#include <exception>

int main(int argc, char **argv)
{
    InstallLastChanceReport();
    SetFloatingPointSettings();
    ReadDecimalSeparator();
    try {
        TApplication application(argc, argv);
        application.OnSettingsChange = [] { ReadDecimalSeparator(true); };
        CreateWindows();
        RunAndShutDown();
    } catch (const std::exception &fault) {
        LastChanceReport(fault.what());
    }
    return 0;
}
