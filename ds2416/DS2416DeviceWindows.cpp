// The DS2416 device's file-menu strips of the mixer windows.

#include "collect/UTranslationRecord.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/strips/DS2416AutomationStrip.h"
#include "gui/menus/UMenuItem.h"

#include <cstdint>
#include <iterator>

namespace {

UTranslationRecord ds2416SaveEqText { "Save Channel EQ Settings" };
UTranslationRecord ds2416LoadEqText { "Load Channel EQ Settings" };
UTranslationRecord ds2416SaveDynamicsText { "Save Channel Dynamic Settings" };
UTranslationRecord ds2416LoadDynamicsText { "Load Channel Dynamic Settings" };
UTranslationRecord ds2416SaveChannelText { "Save Selected Channel" };
UTranslationRecord ds2416LoadChannelText { "Load Selected Channel" };
UTranslationRecord ds2416SaveMixerText { "Save All DS2416 Mixer Settings" };
UTranslationRecord ds2416LoadMixerText { "Load All DS2416 Mixer Settings" };

// Null texts are separators, whose command 0 runs nothing.
UTranslationRecord* const ds2416MixerMenuTexts[] { &ds2416SaveChannelText, &ds2416LoadChannelText, nullptr,
                                                   &ds2416SaveMixerText, &ds2416LoadMixerText };
constexpr std::int32_t ds2416MixerMenuCommands[] { 4, 9, 0, 5, 10 };

UTranslationRecord* const ds2416ChannelMenuTexts[] { &ds2416SaveEqText,       &ds2416LoadEqText,       nullptr,
                                                     &ds2416SaveDynamicsText, &ds2416LoadDynamicsText, nullptr,
                                                     &ds2416SaveChannelText,  &ds2416LoadChannelText };
constexpr std::int32_t ds2416ChannelMenuCommands[] { 1, 6, 0, 2, 7, 0, 4, 9 };

static_assert(std::size(ds2416MixerMenuTexts) == std::size(ds2416MixerMenuCommands));
static_assert(std::size(ds2416ChannelMenuTexts) == std::size(ds2416ChannelMenuCommands));

template <std::size_t count>
DS2416AutomationStrip* ds2416FileMenuStrip(DS2416Device* device, UTranslationRecord* const (&records)[count],
                                           const std::int32_t* commands) {
    const char* texts[count + 1] {};
    for (std::size_t i = 0; i < count; ++i)
        texts[i] = records[i] ? getTranslatedString(records[i]) : UMenuItem::separatorText;
    return new DS2416AutomationStrip(device, texts, commands);
}

}  // namespace

CmObject* DS2416Device::openWindow(int kind) {
    if (kind == mixerFileMenuKind) return ds2416FileMenuStrip(this, ds2416MixerMenuTexts, ds2416MixerMenuCommands);
    if (kind == channelFileMenuKind)
        return ds2416FileMenuStrip(this, ds2416ChannelMenuTexts, ds2416ChannelMenuCommands);
    return nullptr;
}
