#pragma once

// Our thin layer over Qt 6 Widgets: the application object, forms, controls, the main menu,
// the classic look and the one dispatch through which every handler of the program runs.
// It knows nothing of the calculator: faults reach it as std::exception.

#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/busy_cursor.h"
#include "platform/controls.h"
#include "platform/dispatch.h"
#include "platform/entry/edit.h"
#include "platform/form.h"
#include "platform/look.h"
#include "platform/menu.h"
