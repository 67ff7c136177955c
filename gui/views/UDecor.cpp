#include "gui/views/UDecor.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UDecor, UView, 0)
