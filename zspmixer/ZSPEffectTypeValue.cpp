#include "zspmixer/ZSPEffectTypeValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "zspmixer/ZSPHostLink.h"

TARVEX_DEFINE_CLASS(ZSPEffectTypeValue, UIntValue, 0)

namespace {

UTranslationRecord noEffectText { "No Effect" };
UTranslationRecord noInstrumentText { "No ZSP Instrument" };

}  // namespace

void ZSPEffectTypeValue::toString(CmText& out) const {
    if (getValue() == 0) {
        out.assign(getTranslatedString(instrumentSlot ? &noInstrumentText : &noEffectText));
        return;
    }
    out.assign(ZSPHostLink::current().getPluginName(getValue() - 1).c_str());
}
