#pragma once

#include <memory>

class TApplication;

// The program's start-up and shutdown, in their order, for main() and the tests.

// The steps before the windows: the floating-point settings, the decimal separator from the
// user's locale, then the application object, which reads the separator again whenever the
// system announces changed regional settings and reads the calculator's fault messages whole
// for the error report box; a long power shows the busy cursor.
[[nodiscard]] std::unique_ptr<TApplication> StartApplication(int argc, char **argv);

// Initialize, then the three windows: Form1 (the main window, whose creation event resets
// the memory cells), Form2, Form3.
void CreateWindows();

// Runs the event loop until the main window closes, then destroys the windows, the last made
// first.
void RunAndShutDown();

// Reports a fault of the start-up on standard error; Qt's fatal messages (no display, say)
// end the program the same way instead of aborting it.
void InstallLastChanceReport();
[[noreturn]] void LastChanceReport(const char *what);
