#include "remote/mackie/PRemoteChannelEffectPageGroup.h"

#include "collect/FClass.h"
#include "devices/PChannel.h"
#include "remote/mackie/PPageGroupRemoteBank.h"
#include "remote/mackie/PRemoteSelChanPageGroup.h"

TARVEX_DEFINE_CLASS_NO_FACTORY(PRemoteChannelEffectPageGroup, PRemoteEffectPageGroup, 0)

std::string PRemoteChannelEffectPageGroup::formatTitle() const {
    const PChannel* channel = bank ? bank->getSelectedChannel() : nullptr;
    const std::string second = channel ? channel->getNameText().getChars() : PRemoteSelChanPageGroup::noChannelText;
    std::string first = name.getChars();
    if (pageValue->getValue() > 0) {
        CmText effect;
        if (channel && channel->getParameter(setup.typeTag) &&
            channel->getParameterText(setup.typeTag, effect, effectTitleWidth))
            first = std::string(effect.getChars() ? effect.getChars() : "").substr(0, effectTitleWidth);
        else
            first = PRemoteSelChanPageGroup::noChannelText;
    }
    return pageNumberTitle(first, second);
}
