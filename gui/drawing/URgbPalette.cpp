#include "gui/drawing/URgbPalette.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(URgbPalette, UAbstractPalette, 0)
