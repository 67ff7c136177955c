// The option panel of the sample file engines: the channel layout, the resolution and the
// sample rate, each a popup whose choice goes straight into the engine's settings.

#include "exportengines/CommonEngine.h"

#include "gui/controls/UOptionMenu.h"
#include "gui/geometry/URect.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/UView.h"

#include <cstdio>

const std::uint32_t CommonEngine::sampleRates[rateCount] { 8000,  11025, 16000, 22050,  32000,  44100,  48000,
                                                           64000, 88200, 96000, 176400, 192000, 352800, 384000 };
UTranslationRecord CommonEngine::rateTexts[rateCount] {
    { "8.000 kHz" },   { "11.025 kHz" },  { "16.000 kHz" },  { "22.050 kHz" },  { "32.000 kHz" },
    { "44.100 kHz" },  { "48.000 kHz" },  { "64.000 kHz" },  { "88.200 kHz" },  { "96.000 kHz" },
    { "176.400 kHz" }, { "192.000 kHz" }, { "352.800 kHz" }, { "384.000 kHz" },
};
const int CommonEngine::resolutionBits[resolutionCount] { 8, 16, 24, 32 };
UTranslationRecord CommonEngine::resolutionTexts[resolutionCount] {
    { "8 Bit" }, { "16 Bit" }, { "24 Bit" }, { "32 Bit (float)" }
};
UTranslationRecord CommonEngine::channelTexts[5] {
    { "Mono" }, { "Stereo Split" }, { "Stereo Interleaved" }, { "%d Chan. Split" }, { "%d Chan. Interleaved" }
};
UTranslationRecord CommonEngine::channelsTitle { "Channels" };
UTranslationRecord CommonEngine::resolutionTitle { "Resolution" };
UTranslationRecord CommonEngine::rateTitle { "Sample Rate" };

namespace {

// Layouts of more channels than a stereo pair are offered for wider outputs only.
constexpr int stereoItems { 3 };
constexpr int allItems { 5 };
// The popup row under a group title.
constexpr int popupHeight { 20 };

}  // namespace

UView* CommonEngine::createOptionView(bool withIncludeBox) {
    auto* panel = new UView(URect(0, 0, panelWidth, optionPanelHeight), nullptr);
    const int top = withIncludeBox ? addIncludeRow(panel, 0) : 0;
    addFormatRow(panel, top);
    return panel;
}

int CommonEngine::addIncludeRow(UView* panel, int top) {
    const int m = schemeMetric(marginMetric);
    UFrame* include = createIncludeBox(0, top);
    UFrame* import = createImportBox(groupWidth() + m, top);
    const int bottom = include->getFrame().bottom;
    panel->addSubview(include);
    panel->addSubview(import);
    return bottom + m;
}

void CommonEngine::addFormatRow(UView* panel, int top) {
    auto* channels = new UMenu();
    const int channelItems = maxChannels > 2 ? allItems : stereoItems;
    for (int i = 0; i < channelItems; ++i) {
        char text[64] {};
        std::snprintf(text, sizeof text, getTranslatedString(&channelTexts[i]), maxChannels);
        channels->appendItem(text, 0, nullptr);
    }
    auto* resolutions = new UMenu();
    for (int i = 0; i < (floatAllowed ? resolutionCount : resolutionCount - 1); ++i)
        resolutions->appendItem(getTranslatedString(&resolutionTexts[i]), 0, nullptr);
    auto* rates = new UMenu();
    for (UTranslationRecord& text : rateTexts) rates->appendItem(getTranslatedString(&text), 0, nullptr);
    channelsPopup.reset(addPopup(panel, 0, top, channelsTag, channelsTitle, channels, channelItem()));
    resolutionPopup.reset(addPopup(panel, 1, top, resolutionTag, resolutionTitle, resolutions, resolutionItem()));
    ratePopup.reset(addPopup(panel, 2, top, rateTag, rateTitle, rates, rateItem()));
}

// A group of the format row holding one popup; the engine keeps a reference to the popup.
UControl* CommonEngine::addPopup(UView* panel, int slot, int top, std::int32_t tag, UTranslationRecord& title,
                                 UMenu* menu, int item) {
    const int m = schemeMetric(marginMetric);
    const int width = groupWidth();
    const int left = slot * (width + m);
    auto* group = new UFrame(URect(left, top, left + width, top + popupHeight + 3 * m), UFrame::etchedStyle,
                             getTranslatedString(&title));
    // Under the title: the popup and a margin below it.
    group->setClientSize(URect(0, 0, group->getWidth(), popupHeight + m), false);
    auto* popup = new UOptionMenu(URect(m, 0, width - m, popupHeight), 0, menu, nullptr, 0, false);
    popup->setValue(item);
    popup->setClient(this, tag);
    popup->retain();
    group->addSubview(popup);
    panel->addSubview(group);
    return popup;
}

int CommonEngine::channelItem() const {
    if (channelCount == 1) return monoItem;
    if (channelCount == 2) return split ? stereoSplitItem : stereoInterleavedItem;
    return split ? manySplitItem : manyInterleavedItem;
}

int CommonEngine::resolutionItem() const {
    const int available = floatAllowed ? resolutionCount : resolutionCount - 1;
    int found = 0;
    for (int i = 0; i < available; ++i)
        if (resolutionBits[i] == sampleSize * 8) found = i;
    return found;
}

int CommonEngine::rateItem() const {
    int found = 0;
    for (int i = 0; i < rateCount; ++i)
        if (sampleRates[i] == sampleRate) found = i;
    return found;
}

UControl* CommonEngine::getPopup(std::int32_t tag) const {
    switch (tag) {
    case channelsTag: return channelsPopup.get();
    case resolutionTag: return resolutionPopup.get();
    case rateTag: return ratePopup.get();
    default: return nullptr;
    }
}

void CommonEngine::update(CmObject* sender, FChangeMessage message) {
    CoderEngine::update(sender, message);
    const auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr) return;
    const int item = value->getValue();
    switch (value->getTag()) {
    case rateTag:
        if (item >= 0 && item < rateCount) setSampleRate(sampleRates[item]);
        break;
    case resolutionTag:
        if (item >= 0 && item < resolutionCount) sampleSize = resolutionBits[item] / 8;
        break;
    case channelsTag: takeChannelItem(item); break;
    default: break;
    }
}

void CommonEngine::takeChannelItem(int item) {
    switch (item) {
    case monoItem:
        split = false;
        channelCount = 1;
        break;
    case stereoSplitItem:
    case stereoInterleavedItem:
        split = item == stereoSplitItem;
        channelCount = 2;
        break;
    case manySplitItem:
    case manyInterleavedItem:
        split = item == manySplitItem;
        channelCount = maxChannels;
        break;
    default: break;
    }
}

void CommonEngine::enableChannelItem(int index, bool enabled) {
    auto* popup = dynamic_cast<UOptionMenu*>(channelsPopup.get());
    UMenu* menu = popup != nullptr ? popup->getMenu() : nullptr;
    if (UMenuItem* entry = menu != nullptr ? menu->getItemAt(index) : nullptr) entry->setEnabled(enabled);
}
