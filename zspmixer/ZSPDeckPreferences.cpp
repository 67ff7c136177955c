// The deck's preferences: the record files' type, the pan law, insert delay
// compensation, scrub response, auto monitoring, the meters' peak hold time and
// waveform images while recording. The deck applies and reads them by key; the preferences keep
// the keys the values were always stored under.

#include "zspmixer/ZSPDeck.h"

#include "collect/UTranslationRecord.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <algorithm>
#include <iterator>

namespace {

UTranslationRecord deckAudioPage { "Audio" };
UTranslationRecord deckEnginePage { "ZSP" };
UTranslationRecord deckUserInterfacePage { "User Interface" };
UTranslationRecord deckEventDisplayPage { "Event Display" };
UTranslationRecord recordFilesTypeTitle { "Record Files Type" };
UTranslationRecord stereoPanLawTitle { "Stereo Pan Law" };
UTranslationRecord insertDelayTitle { "Insert Plug-in Delay Compensation" };
UTranslationRecord scrubResponseTitle { "Scrub Response (Speed)" };
UTranslationRecord autoMonitoringTitle { "Auto Monitoring" };
UTranslationRecord peakHoldTitle { "VU-Meter Peak's Hold Time" };
UTranslationRecord recordImagesTitle { "Create Images During Record" };
UTranslationRecord aiffFileText { "AIFF File" };
UTranslationRecord waveFileText { "Wave File" };
UTranslationRecord broadcastWaveFileText { "Broadcast Wave File" };
UTranslationRecord manualMonitoringText { "Manual" };
UTranslationRecord whileEnabledText { "While Record Enabled" };
UTranslationRecord whileRunningText { "While Record Running" };
UTranslationRecord tapeMachineText { "Tapemachine Style" };
constexpr const char* panLawNames[] = { "-6dB", "-3dB", "0dB", nullptr };

// The preferences' tags and the deck's keys.
struct DeckPreferenceKey {
    std::int32_t id;
    const char* key;
};
constexpr DeckPreferenceKey deckPreferenceKeys[] = {
    { 1, ZSPDeck::recordFileTypeKey }, { 2, ZSPDeck::panLawKey },         { 3, ZSPDeck::delayCompensationKey },
    { 4, ZSPDeck::scrubResponseKey },  { 5, ZSPDeck::autoMonitoringKey }, { 6, ZSPDeck::recordImagesKey },
    { 7, ZSPDeck::peakHoldKey },
};

}  // namespace

void ZSPDeck::applyDeckPreference(UValue* value, int flag) {
    ZSPDeck* deck = global();
    if (!value || !deck) return;
    const std::int32_t id = value->getTag();
    const auto found = std::find_if(std::begin(deckPreferenceKeys), std::end(deckPreferenceKeys),
                                    [id](const DeckPreferenceKey& each) { return each.id == id; });
    if (found == std::end(deckPreferenceKeys)) return;
    if (flag == GPreferenceValue::loadSetting)
        value->setValue(deck->preferenceValue(found->key));
    else if (deck->preferenceValue(found->key) != value->getValue())
        deck->applyPreference(found->key, value->getValue());
}

bool ZSPDeck::registerPreferences(GPreferenceManager* manager) {
    if (!manager) return false;
    const char* const audio[] = { getTranslatedString(&deckAudioPage), nullptr };
    const char* const engine[] = { getTranslatedString(&deckEnginePage), nullptr };
    const char* const display[] = { getTranslatedString(&deckUserInterfacePage),
                                    getTranslatedString(&deckEventDisplayPage), nullptr };
    const char* const fileTypes[] = { getTranslatedString(&aiffFileText), getTranslatedString(&waveFileText),
                                      getTranslatedString(&broadcastWaveFileText), nullptr };
    const char* const monitoring[] = { getTranslatedString(&manualMonitoringText),
                                       getTranslatedString(&whileEnabledText), getTranslatedString(&whileRunningText),
                                       getTranslatedString(&tapeMachineText), nullptr };
    struct Entry {
        std::int32_t id;
        UTranslationRecord* title;
        int kind;
        const char* const* page;
        const char* group;
        UValue* value;
    };
    const Entry entries[] = {
        { 1, &recordFilesTypeTitle, GPreferenceValue::listKind, audio, "Record", new UStringListValue(fileTypes) },
        { 2, &stereoPanLawTitle, GPreferenceValue::listKind, engine, "Func", new UStringListValue(panLawNames) },
        { 3, &insertDelayTitle, GPreferenceValue::booleanKind, engine, nullptr, nullptr },
        { 4, &scrubResponseTitle, GPreferenceValue::integerKind, engine, "Func",
          new UIntValue(minScrubResponse, maxScrubResponse) },
        { 5, &autoMonitoringTitle, GPreferenceValue::listKind, engine, "Func", new UStringListValue(monitoring) },
        { 6, &recordImagesTitle, GPreferenceValue::booleanKind, display, "Audio", nullptr },
        { 7, &peakHoldTitle, GPreferenceValue::integerKind, engine, "Func",
          new UIntValue(ZSPMixerDevice::shortestMeterHoldMilliseconds, ZSPMixerDevice::longestMeterHoldMilliseconds) },
    };
    bool added = true;
    for (const Entry& entry : entries) {
        const char* title = getTranslatedString(entry.title);
        const char* path[4] = { nullptr, nullptr, nullptr, nullptr };
        int depth = 0;
        for (; entry.page[depth]; ++depth) path[depth] = entry.page[depth];
        path[depth] = title;
        if (manager->getPreference(path)) {
            if (entry.value) entry.value->release();
            continue;
        }
        auto* preference =
            new GPreferenceValue(entry.kind, title, &ZSPDeck::applyDeckPreference, entry.id, entry.value);
        const auto key = std::find_if(std::begin(deckPreferenceKeys), std::end(deckPreferenceKeys),
                                      [&entry](const DeckPreferenceKey& each) { return each.id == entry.id; });
        preference->setDefaultsKey(preferencesSection, key->key);
        if (entry.id == 7) preference->setUnit("ms");
        added = manager->addPreference(preference, entry.page, entry.group) && added;
    }
    return added;
}
