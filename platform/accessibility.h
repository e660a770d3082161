#pragma once

// Roles that a screen reader announces for the platform's own kinds of window and control,
// where Qt would call them all a "client" (AT-SPI: "filler"): a window with a sizeable frame
// is a window (AT-SPI: "frame"), a fixed dialog a dialog, a picture a graphic. Install before
// the first window is made: Qt keeps the accessible object of a widget once it has made one.
void InstallAccessibleRoles();
