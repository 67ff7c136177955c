#include "gui/USubView.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(USubView, CmObject, 0)
