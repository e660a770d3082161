/*
 * Starts and runs the program; the last-chance handler goes in first, so that the display
 * platform's handler can chain to it.
 */
#include "app/display_platform.h"
#include "app/startup.h"
#include "platform/application.h"

#include <exception>

int main(int argc, char **argv)
{
    InstallLastChanceReport();
    ChooseDisplayPlatform();
    try {
        const auto application = StartApplication(argc, argv);
        CreateWindows();
        RunAndShutDown();
    } catch (const std::exception &fault) {
        LastChanceReport(fault.what());
    }
    return 0;
}
