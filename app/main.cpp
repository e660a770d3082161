#include "application.h"
#include "float_unit.h"
#include "number_text.h"
#include "startup.h"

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
