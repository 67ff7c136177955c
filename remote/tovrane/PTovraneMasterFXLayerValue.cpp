#include "remote/tovrane/PTovraneMasterFXLayerValue.h"

#include "collect/FClass.h"
#include "remote/tovrane/PTovraneNumberedText.h"

TARVEX_DEFINE_CLASS(PTovraneMasterFXLayerValue, UIntValue, 0)

void PTovraneMasterFXLayerValue::toString(CmText& out) const {
    PTovraneNumberedText::write(out, "MFX#%d", getValue());
}
