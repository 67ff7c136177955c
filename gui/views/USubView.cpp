#include "gui/views/USubView.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(USubView, CmObject, 0)
