#include "remote/tovrane/PTovraneInsertLayerValue.h"

#include "collect/FClass.h"
#include "remote/tovrane/PTovraneNumberedText.h"

TARVEX_DEFINE_CLASS(PTovraneInsertLayerValue, UIntValue, 0)

void PTovraneInsertLayerValue::toString(CmText& out) const {
    PTovraneNumberedText::write(out, "IFX#%d", getValue());
}
