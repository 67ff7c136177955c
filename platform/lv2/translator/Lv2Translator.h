#pragma once

// The translator plug-in "ZSPDX.so": an effect of the program's own format that runs the
// LV2 plug-in a class identifier names. Its entry takes the host callback and the
// identifier's 16 bytes; control inputs are its parameters (0..1 over each port's bounds),
// and a plug-in with an X11 editor gets that editor inside the host's window.

#include "zspdll/ZspEffect.h"

struct Lv2ClassId;

// Null when no hostable LV2 plug-in of that identifier is installed.
ZspEffect* makeLv2Translation(ZspHostCallback host, const Lv2ClassId* classId);
