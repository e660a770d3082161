#pragma once

// The calculator core: number text, the registers and one operation per key. It knows no
// window and no Qt; the windows hand it an EntryField and report the faults it raises.

#include "calc/faults.h"
#include "calc/float_unit.h"
#include "calc/key_table.h"
#include "calc/keys.h"
#include "calc/number_text.h"
#include "calc/power.h"
#include "calc/registers.h"
