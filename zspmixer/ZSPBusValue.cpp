#include "zspmixer/ZSPBusValue.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "zspmixer/ZSPHostLink.h"

#include <cstring>
#include <string>

TARVEX_DEFINE_CLASS(ZSPBusValue, UValue, 0)

namespace {

UTranslationRecord noBusText { "No Bus" };
constexpr const char* externalPrefix { "Ext" };
constexpr int typeShift { 24 };

bool isInput(int kind) {
    return kind == ZSPBusValue::monoInputKind || kind == ZSPBusValue::stereoInputKind;
}

bool isSend(int kind) {
    return kind == ZSPBusValue::monoSendKind || kind == ZSPBusValue::stereoSendKind;
}

}  // namespace

int ZSPBusValue::getValue() const {
    const ZSPHostLink& link = ZSPHostLink::current();
    if (busKind == outputKind) return link.outputIndexFromId(routingId) / 2;
    if (isInput(busKind)) return choiceIndex;
    if (isSend(busKind)) return link.sendIndexFromId(routingId);
    return 0;
}

void ZSPBusValue::setValue(int index) {
    const ZSPHostLink& link = ZSPHostLink::current();
    choiceIndex = index;
    if (busKind == outputKind) routingId = link.outputIdFromIndex(2 * index);
    if (isSend(busKind)) routingId = link.sendIdFromIndex(index);
    changed(valueChanged);
}

int ZSPBusValue::getMax() const {
    const ZSPHostLink& link = ZSPHostLink::current();
    switch (busKind) {
    case outputKind: return link.countOutputChoices() / 2 - 1;
    case monoInputKind: return link.countActiveInputs() - 1;
    case stereoInputKind: return link.countActiveInputs() / 2 - 1;
    case monoSendKind:
    case stereoSendKind: return link.countSendChoices() - 1;
    default: return 1;
    }
}

int ZSPBusValue::getRoutingType() const {
    return routingId < firstTypedId ? portRoutingType
                                    : static_cast<int>(static_cast<std::uint32_t>(routingId) >> typeShift);
}

void ZSPBusValue::toString(CmText& out) const {
    const ZSPHostLink& link = ZSPHostLink::current();
    if (choiceIndex < 0) choiceIndex = getValue();
    std::string name;
    const bool likeOutput = busKind == outputKind || (busKind == stereoSendKind && getRoutingType() == portRoutingType);
    if (busKind == monoInputKind) {
        name = link.getInputName(choiceIndex);
    } else if (busKind == stereoInputKind) {
        const std::string left = link.getInputName(2 * choiceIndex);
        const std::string right = link.getInputName(2 * choiceIndex + 1);
        if (!left.empty() || !right.empty()) name = left + "/" + right;
    } else if (likeOutput) {
        name = link.getOutputChoiceName(link.outputIndexFromId(routingId), true);
    } else if (isSend(busKind)) {
        name = link.getSendChoiceName(choiceIndex);
    }
    out.assign(name.empty() ? getTranslatedString(&noBusText) : name.c_str());
}

void ZSPBusValue::setKindAndChannel(int kind, int channel) {
    if (busKind == stereoInputKind && kind == monoInputKind) choiceIndex *= 2;
    if (busKind == monoInputKind && kind == stereoInputKind) choiceIndex /= 2;
    busKind = kind;
    busChannel = channel;
}

int ZSPBusValue::getEngineBus() const {
    return busKind == outputKind ? 2 * getValue() : getValue();
}

bool ZSPBusValue::writeTo(FArchive* archive) const {
    return archive->getStream()->writeInt32(isInput(busKind) ? choiceIndex : routingId);
}

bool ZSPBusValue::readFrom(FArchive* archive) {
    std::int32_t stored = 0;
    if (!archive->getStream()->readInt32(stored)) return false;
    if (isInput(busKind)) {
        choiceIndex = stored;
    } else if (stored >= firstTypedId) {
        routingId = stored;
        choiceIndex = -1;
    } else {
        // An older file stored the plain position.
        choiceIndex = stored;
        routingId = busKind == outputKind ? 2 * stored : stored;
    }
    changed(valueChanged);
    return true;
}

bool ZSPBusValue::keepsChoice(int index, const CmText& text) const {
    const ZSPHostLink& link = ZSPHostLink::current();
    const int type = getRoutingType();
    if (type == graphRoutingType && std::strncmp(text.getChars(), externalPrefix, std::strlen(externalPrefix)) == 0)
        return false;
    if (busKind == outputKind && !link.isOutputChoiceAllowed(busChannel, link.outputIndexFromId(routingId)))
        return false;
    if (isSend(busKind) && !link.isSendChoiceAllowed(busChannel, index)) return false;
    const bool pairedType = type == portRoutingType || type == groupRoutingType;
    return !(busKind == stereoSendKind && pairedType && (routingId & 1) != 0);
}

void ZSPBusValue::fillMenu(UMenu* menu) {
    const int opened = getValue();
    const std::int32_t openedId = routingId;
    const int openedIndex = choiceIndex;
    setNotifyEnabled(false);
    int lastType = -1;
    for (int i = 0; i <= getMax(); ++i) {
        setValue(i);
        CmText text;
        toString(text);
        if (!keepsChoice(i, text)) continue;
        const int type = getRoutingType();
        if (lastType >= 0 && type != lastType) menu->appendItem(UMenuItem::separatorText, 0, nullptr);
        lastType = type;
        UMenuItem* item = menu->appendItem(text.getChars(), i, nullptr);
        if (item != nullptr && i == opened) item->setChecked(true);
    }
    setValue(opened);
    routingId = openedId;
    choiceIndex = openedIndex;
    setNotifyEnabled(true);
}
