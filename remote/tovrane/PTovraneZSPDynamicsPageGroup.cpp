#include "remote/tovrane/PTovraneZSPDynamicsPageGroup.h"

#include "collect/FClass.h"
#include "gui/values/UValue.h"
#include "remote/tovrane/PTovraneDynamicsType.h"
#include "remote/tovrane/PTovraneRemoteBank.h"

#include <algorithm>
#include <cstdio>

TARVEX_DEFINE_CLASS(PTovraneZSPDynamicsPageGroup, PTovraneSelChanPageGroup, 0)

namespace {

constexpr std::int32_t zspDynamicsSelected { -2 };

}  // namespace

bool PTovraneZSPDynamicsPageGroup::activate() {
    if (dynamicsType) pageValue->setMax(dynamicsType->pageCount - 1);
    return PTovraneSelChanPageGroup::activate();
}

void PTovraneZSPDynamicsPageGroup::formatTitle(CmText& out) const {
    const CmText channel = selectedChannelName();
    // The dynamics kinds title every type "Dynamics".
    char text[64];
    std::snprintf(text, sizeof text, "%-15.15s%-15.15sPage:%2.2d/%2.2d", "Dynamics", channel.getChars(),
                  pageValue->getValue() + 1, pageValue->getMax() + 1);
    out.assign(text);
}

UValue* PTovraneZSPDynamicsPageGroup::getStripParameter(int strip) const {
    if (!dynamicsType || !bank || strip < 1 || strip >= PTovraneDynamicsType::stripCount) return nullptr;
    const int page = std::min(pageValue->getValue(), PTovraneDynamicsType::maxPages - 1);
    const int parameter = dynamicsType->strips[page][strip].parameter;
    return parameter > 0 ? bank->getValueOf(parameter, dynamicsType->device, zspDynamicsSelected) : nullptr;
}

bool PTovraneZSPDynamicsPageGroup::getStripParameterName(int strip, CmText& text) const {
    const UValue* value = getStripParameter(strip);
    if (!value) return false;
    if (strip == 1) {
        value->toString(text);
        if (text == "0") text.assign("Off");
        if (text == "1") text.assign("On");
        return true;
    }
    const int page = std::min(pageValue->getValue(), PTovraneDynamicsType::maxPages - 1);
    text.assign(dynamicsType->strips[page][strip].label);
    return true;
}
