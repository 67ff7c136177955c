#include "ds2416/DS2416ChannelAutomation.h"

#include "collect/FClass.h"
#include "devices/PParamEvent.h"
#include "ds2416/DS2416BaseChannel.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(DS2416ChannelAutomation, PAutomation, 0)

void DS2416ChannelAutomation::playEvent(PEvent* event) {
    if (!getRead()) return;
    auto* param = dynamic_cast<PParamEvent*>(event);
    auto* channel = dynamic_cast<DS2416BaseChannel*>(getController());
    if (param == nullptr || channel == nullptr) return;
    const std::int32_t id = param->getTag();
    const int code = static_cast<int>(param->getStartValue());
    UValue* value = channel->getParameter(id);
    if (value == nullptr || value->isUserEditLocked() || value->getValue() == code) return;
    value->setValue(code);
    channel->sendToCard(id, value->getValue());
}
