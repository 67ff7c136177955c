// The coded WAVE engine's option panel: the Coding and Attributes menus above the sample
// format groups, rebuilt whenever the format the mix converts from changes.

#include "exportengines/ACMEngine.h"

#include "gui/controls/UOptionMenu.h"
#include "gui/geometry/URect.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UValue.h"
#include "gui/views/UView.h"

#include <algorithm>

UTranslationRecord ACMEngine::codingLabel { "Coding:" };
UTranslationRecord ACMEngine::attributesLabel { "Attributes:" };

namespace {

constexpr int acmLabelWidth { 75 };
constexpr int acmMenuWidth { 235 };
constexpr int acmLineHeight { 20 };
constexpr const char* acmSeparatorText { "-" };

// Sets a popup's item without announcing it: the engine already took the choice.
void acmShowItem(UControl* popup, int item) {
    UValue* value = popup != nullptr ? popup->getValueObject() : nullptr;
    if (value == nullptr) return;
    value->setNotifyEnabled(false);
    popup->setValue(item);
    value->setNotifyEnabled(true);
}

}  // namespace

UView* ACMEngine::createOptionView(bool /*withIncludeBox*/) {
    auto* panel = new UView(URect(0, 0, panelWidth, optionPanelHeight), nullptr);
    auto* coding = new UOptionMenu(URect(0, 0, acmLabelWidth + acmMenuWidth, acmLineHeight), 0, new UMenu(),
                                   getTranslatedString(&codingLabel), acmMenuWidth, false);
    coding->setClient(this, codingTag);
    coding->retain();
    codingPopup.reset(coding);
    panel->addSubview(coding);
    const int second = acmLineHeight + 3;
    auto* attributes = new UOptionMenu(URect(0, second, acmLabelWidth + acmMenuWidth, second + acmLineHeight), 0,
                                       new UMenu(), getTranslatedString(&attributesLabel), acmMenuWidth, false);
    attributes->setClient(this, attributesTag);
    attributes->retain();
    attributesPopup.reset(attributes);
    panel->addSubview(attributes);
    addFormatRow(panel, 2 * acmLineHeight + 6);
    fillCodecMenus();
    enablePcmOptions();
    return panel;
}

UControl* ACMEngine::getMenuPopup(std::int32_t tag) const {
    if (tag == codingTag) return codingPopup.get();
    if (tag == attributesTag) return attributesPopup.get();
    return getPopup(tag);
}

void ACMEngine::fillCodecMenus() {
    const int remembered =
        codecSelection >= 0 && codecSelection < static_cast<int>(menuList.size()) ? menuList[codecSelection] : 0;
    menuList.assign(1, 0);
    attributeList.clear();
    enumFormats(panelFilter);
    for (const FormatRecord& record : formatTable) {
        int entry = -1;
        for (int i = 1; i < static_cast<int>(codecTable.size()) && entry < 0; ++i)
            if (codecTable[i].tag == record.tag) entry = i;
        if (entry > 0 && std::find(menuList.begin(), menuList.end(), entry) == menuList.end())
            menuList.push_back(entry);
    }
    const auto kept = std::find(menuList.begin(), menuList.end(), remembered);
    codecSelection = kept != menuList.end() ? static_cast<int>(kept - menuList.begin()) : 0;
    fillCodingPopup();
    fillAttributeMenu();
}

void ACMEngine::fillCodingPopup() {
    auto* popup = dynamic_cast<UOptionMenu*>(codingPopup.get());
    if (popup == nullptr) return;
    auto* menu = new UMenu();
    for (std::size_t i = 0; i < menuList.size(); ++i) {
        menu->appendItem(codecTable[menuList[i]].name.c_str(), 0, nullptr);
        if (i == 0 && menuList.size() > 1) menu->appendItem(acmSeparatorText, 0, nullptr);
    }
    popup->setMenu(menu);
    acmShowItem(popup, codecSelection > 0 ? codecSelection + 1 : 0);
}

void ACMEngine::fillAttributeMenu() {
    attributeList.clear();
    const std::uint16_t tag = getSelectedTag();
    if (tag != pcmTag)
        for (int i = 0; i < static_cast<int>(formatTable.size()); ++i)
            if (formatTable[i].tag == tag) attributeList.push_back(i);
    selectedFormat = attributeList.empty() ? -1 : attributeList.front();
    auto* popup = dynamic_cast<UOptionMenu*>(attributesPopup.get());
    if (popup == nullptr) return;
    auto* menu = new UMenu();
    for (int index : attributeList) menu->appendItem(formatTable[index].name.c_str(), 0, nullptr);
    popup->setMenu(menu);
    acmShowItem(popup, 0);
}

void ACMEngine::chooseCodingPosition(int position) {
    const int selection = position > 1 ? position - 1 : position;
    if (selection < 0 || selection >= static_cast<int>(menuList.size())) return;
    codecSelection = selection;
    enablePcmOptions();
    fillAttributeMenu();
}

void ACMEngine::chooseAttribute(int position) {
    if (position < 0 || position >= static_cast<int>(attributeList.size())) return;
    selectedFormat = attributeList[position];
    attributeSetting = position;
}

void ACMEngine::enablePcmOptions() {
    const bool pcm = isPcm();
    if (!pcm) split = false;
    setImportEnabled(pcm);
    enableChannelItem(stereoSplitItem, pcm);
    if (maxChannels > 2) {
        enableChannelItem(manySplitItem, pcm);
        enableChannelItem(manyInterleavedItem, pcm);
    }
    if (pcm) return;
    // A layout the codecs cannot take becomes the stereo pair.
    if (channelCount > 2 || channelItem() == stereoSplitItem) {
        takeChannelItem(stereoInterleavedItem);
        acmShowItem(getPopup(channelsTag), stereoInterleavedItem);
    } else {
        acmShowItem(getPopup(channelsTag), channelItem());
    }
}

void ACMEngine::update(CmObject* sender, FChangeMessage message) {
    WaveEngine::update(sender, message);
    const auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr) return;
    switch (value->getTag()) {
    case codingTag: chooseCodingPosition(value->getValue()); break;
    case attributesTag: chooseAttribute(value->getValue()); break;
    case optionsTag:
    case automationTag:
    case effectsTag:
    case masterEffectsTag:
    case poolTag:
    case trackTag: break;
    default:
        fillCodecMenus();
        enablePcmOptions();
        break;
    }
}
