#include "zspmixer/ZSPFxOutputBusValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "zspmixer/ZSPHostLink.h"

TARVEX_DEFINE_CLASS(ZSPFxOutputBusValue, UIntValue, 0)

namespace {

UTranslationRecord masterText { "Master" };

}  // namespace

int ZSPFxOutputBusValue::getMax() const {
    return ZSPHostLink::current().countActiveOutputs() / 2 - 1;
}

void ZSPFxOutputBusValue::toString(CmText& out) const {
    if (getValue() == 0) {
        out.assign(getTranslatedString(&masterText));
        return;
    }
    out.assign(ZSPHostLink::current().getOutputChoiceName(2 * getValue(), true).c_str());
}
