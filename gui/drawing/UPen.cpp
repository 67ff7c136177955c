#include "gui/drawing/UPen.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(UPen, CmObject, 0)

CmObject* UPen::clone() const {
    return new UPen(*this);
}
