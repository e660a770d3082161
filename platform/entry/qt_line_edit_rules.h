#pragma once

#include "platform/entry/edit_model.h"

// The line edit's rules as the Qt that the program runs on keeps them, asked of its own
// QLineEdit once, at the first call (which needs the application object).
LineEditRules QtLineEditRules();
