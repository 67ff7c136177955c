#include "remote/tovrane/PTovraneZsiLayerValue.h"

#include "collect/FClass.h"
#include "remote/tovrane/PTovraneNumberedText.h"

TARVEX_DEFINE_CLASS(PTovraneZsiLayerValue, UIntValue, 0)

void PTovraneZsiLayerValue::toString(CmText& out) const {
    PTovraneNumberedText::write(out, "ZSI#%d", getValue());
}
