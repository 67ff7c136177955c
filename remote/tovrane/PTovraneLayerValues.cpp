#include "remote/tovrane/PTovraneLayerValues.h"

#include "collect/FClass.h"
#include "remote/tovrane/PTovraneDynamicsType.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PTovraneNullValue, UIntValue, 0)
TARVEX_DEFINE_CLASS(PTovraneInsertLayerValue, UIntValue, 0)
TARVEX_DEFINE_CLASS(PTovraneFXSendLayerValue, UIntValue, 0)
TARVEX_DEFINE_CLASS(PTovraneMasterFXLayerValue, UIntValue, 0)
TARVEX_DEFINE_CLASS(PTovraneZsiLayerValue, UIntValue, 0)
TARVEX_DEFINE_CLASS(PTovraneDS2416DynamicLayerValue, UIntValue, 0)

namespace {

void numberedLayerText(CmText& out, const char* format, int value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value + 1);
    out.assign(text);
}

}  // namespace

void PTovraneNullValue::toString(CmText& out) const {
    out.assign("");
}

void PTovraneInsertLayerValue::toString(CmText& out) const {
    numberedLayerText(out, "IFX#%d", getValue());
}

void PTovraneFXSendLayerValue::toString(CmText& out) const {
    numberedLayerText(out, "FX#%d", getValue());
}

void PTovraneMasterFXLayerValue::toString(CmText& out) const {
    numberedLayerText(out, "MFX#%d", getValue());
}

void PTovraneZsiLayerValue::toString(CmText& out) const {
    numberedLayerText(out, "ZSI#%d", getValue());
}

void PTovraneDS2416DynamicLayerValue::toString(CmText& out) const {
    out.assign(PTovraneDynamicsType::types[getValue()].name);
}
