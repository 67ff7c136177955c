#include "remote/PUniBankValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "remote/PUniRemote.h"

TARVEX_DEFINE_CLASS(PUniBankValue, UIntValue, 0)

void PUniBankValue::toString(CmText& out) const {
    textAt(getValue(), out);
}

void PUniBankValue::textAt(int index, CmText& out) const {
    out.assign(remote ? remote->getBankName(index).getChars() : "");
}
