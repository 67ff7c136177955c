#include "ds2416/DS2416FX.h"

#include "collect/FClass.h"
#include "ds2416/DS2416CEffectParamValue.h"
#include "ds2416/DS2416CEffectProgValue.h"
#include "ds2416/DS2416LoadDefault.h"
#include "ds2416/windows/DS2416FXView.h"
#include "gui/values/UIntValue.h"
#include "platform/dspcard/Ds2416Card.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(DS2416FX, DS2416BaseChannel, 0)

namespace {

// The fixed names of the parameter tags, for automation lists of parameters a type
// does not use.
constexpr const char* fxFixedParameterNames[DS2416FX::parameterCount] {
    "FX Param 1", "FX Param 2", "FX Param 3",  "FX Param 4",  "FX Param 5",  "FX Param 6",  "FX Param 7",
    "FX Param 8", "FX Param 9", "FX Param 10", "FX Param 11", "FX Param 12", "FX Param 13", "FX Param 14",
};

bool fxIsParameterTag(std::int32_t id) {
    return id >= DS2416FX::firstParameterTag && id <= DS2416FX::lastParameterTag;
}

}  // namespace

DS2416FX::DS2416FX(const char* name, DS2416Device* device, int channelId)
    : DS2416BaseChannel(name, device, channelId), selection(new UIntValue(0, 1)) {
    unit = getCardChannel();
    char unitName[32];
    std::snprintf(unitName, sizeof unitName, "FX Unit %d", channelId - firstId + 1);
    setChannelName(unitName);
    auto* typeValue = makeValue<DS2416CEffectProgValue>(typeTag);
    makeValue<DS2416LoadDefault>(loadDefaultTag);
    for (int i = 0; i < parameterCount; ++i)
        makeValue<DS2416CEffectParamValue>(firstParameterTag + i)->setUnit(this, i);
    if (!isShell()) typeValue->userSetValue(0);
    selection->setClient(this, selectionTag);
}

DS2416FX::~DS2416FX() {
    selection->setClient(nullptr, selectionTag);
    for (int i = 0; i < parameterCount; ++i) {
        if (auto* value = static_cast<DS2416CEffectParamValue*>(slot(firstParameterTag + i)))
            value->setUnit(nullptr, i);
    }
}

std::int32_t DS2416FX::getParameterId(int index) const {
    if (index == 0) return typeTag;
    if (index == 1) return loadDefaultTag;
    return index >= firstParameterTag && index <= lastParameterTag ? index : -1;
}

UValue* DS2416FX::getParameter(std::int32_t id) const {
    if (id == selectionTag) return selection.get();
    if (id >= loadDefaultTag && id <= lastParameterTag) return slot(id);
    return DS2416BaseChannel::getParameter(id);
}

const char* DS2416FX::nameOfTag(std::int32_t id) const {
    if (id == loadDefaultTag) return "FX Load Default";
    if (id == typeTag) return "FX Type";
    if (!fxIsParameterTag(id)) return "";
    const int index = id - firstParameterTag;
    if (index < DS2416EffectTypes::parameterCount(type)) return parameterNames[index].c_str();
    return fxFixedParameterNames[index];
}

void DS2416FX::getTagRange(int& first, int& last) const {
    first = typeTag;
    last = lastParameterTag;
}

CmObject* DS2416FX::openWindow(int) {
    return new DS2416FXView(getDS2416Device(), this);
}

std::string DS2416FX::parameterText(int index, int value) const {
    return card != nullptr ? card->getEffPrmData(type, index, value) : std::string();
}

int DS2416FX::sendToCard(std::int32_t id, int value) {
    if (isShell()) return 0;
    if (id == typeTag) {
        loadType(value);
    } else if (id == loadDefaultTag) {
        loadDefaults();
    } else if (fxIsParameterTag(id)) {
        card->setEffPrm(getBoard(), unit, type, id - firstParameterTag, value);
    } else {
        return 0;
    }
    return 1;
}

// A new type loads its default set into the card and resets every parameter, those
// the type does not use included, to its default within the type's maximum.
void DS2416FX::loadType(int newType) {
    type = newType;
    std::uint16_t table[Ds2416Card::effectDefaultEntries] {};
    card->getEffDefault(type, table);
    for (int i = 0; i < parameterCount; ++i) defaults[i] = table[i + 1];
    card->setEffAll(getBoard(), unit, type, defaults, parameterCount);
    for (int i = 0; i < parameterCount; ++i) {
        maxima[i] = static_cast<std::uint16_t>(card->getEffPrmMax(type, i));
        parameterNames[i] = card->getEffPrmName(type, i);
        slot(firstParameterTag + i)->setMax(maxima[i]);
    }
    loadDefaults();
}

void DS2416FX::loadDefaults() {
    for (int i = 0; i < parameterCount; ++i) {
        slot(firstParameterTag + i)->setValue(defaults[i]);
        card->setEffPrm(getBoard(), unit, type, i, defaults[i]);
    }
    slot(loadDefaultTag)->setValue(0);
}
