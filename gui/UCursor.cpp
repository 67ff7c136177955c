#include "gui/UCursor.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UCursor, FShared, 0)
