#pragma once

// The calculator core: number text, the registers and one operation per key. It knows no
// window and no Qt; the windows hand it an EntryField and report the faults it raises.

#include "faults.h"
#include "float_unit.h"
#include "keys.h"
#include "number_text.h"
#include "power.h"
#include "registers.h"
