#include "remote/tovrane/PTovraneFXSendLayerValue.h"

#include "collect/FClass.h"
#include "remote/tovrane/PTovraneNumberedText.h"

TARVEX_DEFINE_CLASS(PTovraneFXSendLayerValue, UIntValue, 0)

void PTovraneFXSendLayerValue::toString(CmText& out) const {
    PTovraneNumberedText::write(out, "FX#%d", getValue());
}
