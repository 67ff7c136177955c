#include "remote/tovrane/PTovraneChannelEffectPageGroup.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "gui/values/UValue.h"
#include "remote/tovrane/PTovraneRemoteBank.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PTovraneChannelEffectPageGroup, PTovraneEffectPageGroup, 0)

namespace {

constexpr std::int32_t channelEffectSelectTag { 4000 };
constexpr std::int32_t channelEffectSelected { -2 };
constexpr const char* channelEffectNoChannel { "---" };

}  // namespace

PTovraneChannelEffectPageGroup::~PTovraneChannelEffectPageGroup() {
    if (channelSelectValue) channelSelectValue->removeDependent(this);
}

bool PTovraneChannelEffectPageGroup::activate() {
    if (channelSelectValue) channelSelectValue->removeDependent(this);
    channelSelectValue = bank && effect.channel == channelEffectSelected
                             ? bank->getValueOf(channelEffectSelectTag, effect.device, -1)
                             : nullptr;
    if (channelSelectValue) channelSelectValue->addDependent(this);
    return PTovraneEffectPageGroup::activate();
}

bool PTovraneChannelEffectPageGroup::deactivate() {
    if (channelSelectValue) channelSelectValue->removeDependent(this);
    channelSelectValue = nullptr;
    return PTovraneEffectPageGroup::deactivate();
}

void PTovraneChannelEffectPageGroup::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == channelSelectValue) {
        if (message == UValue::valueDestroyed) {
            channelSelectValue = nullptr;
            return;
        }
        if (message == UValue::valueChanged) {
            deactivate();
            activate();
            if (bank) bank->showPageGroup(this, true);
        }
    }
    PTovraneEffectPageGroup::update(sender, message);
}

void PTovraneChannelEffectPageGroup::formatTitle(CmText& out) const {
    PChannel* channel = bank ? bank->getSelectedChannel() : nullptr;
    const CmText channelName = channel ? channel->getNameText() : CmText(channelEffectNoChannel);
    const int page = pageValue->getValue();
    const CmText first = page == 0 ? getName() : effectName();
    char text[64];
    if (pageValue->getMax() >= wideTitlePages) {
        std::snprintf(text, sizeof text, "%-15.15s%-15.15sPage:%5d", first.getChars(), channelName.getChars(),
                      page + 1);
    } else {
        std::snprintf(text, sizeof text, "%-15.15s%-15.15sPage:%2.2d/%2.2d", first.getChars(), channelName.getChars(),
                      page + 1, pageValue->getMax() + 1);
    }
    out.assign(text);
}
