#include "zspmixer/ZSPChannelValue.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(ZSPChannelValue, UIntValue, 0)

int ZSPChannelValue::getMax() const {
    return mixer != nullptr ? std::max(mixer->getNumChannels() - 1, 0) : 0;
}

void ZSPChannelValue::toString(CmText& out) const {
    out.assign("");
    if (mixer != nullptr) mixer->getChannelName(getValue(), out);
}
