#include "zspmixer/ZSPMixerMessage.h"

#include "collect/UTranslationRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

const char* mixerMessageTestTranslate(const char* key) {
    if (std::strcmp(key, "Audio Mixer") == 0) return "Audiomischpult";
    return key;
}

struct MixerMessageCase {
    std::int16_t number;
    const char* text;
};

}  // namespace

TEST(MixerMessageTest, NumbersGiveTheirTextsBlanksIncluded) {
    const MixerMessageCase cases[] = {
        { 1, "That file is in use!" },
        { 4, "Not while recording, please." },
        { 10, "Which segments from " },
        { 11, " do you want to save?" },
        { 14, "Cancel" },
        { 39, " is an interleaved stereo file" },
        { 73, "Select audio file destination" },
        { 74, "Recycle audio file format error!" },
        { 76, "Select an audio file" },
        { 80, "Couldn't reset to previous settings, trying 4 channels..." },
        { 82, "Even that didn't work, trying 1 channel!" },
        { 90, "The sample rate has changed to " },
        { 92, "Warning: The ZSP plug-in %s has crashed when it was started the last time." },
        { 96, "Some channels, sends, or effects refer to this bus. Remap them?" },
        { 97, "No Effect" },
        { 98, "Some channel input buses refer to this bus. Remap them?" },
        { 99, "No Input" },
        { 100, "The current QORN device differs from the one saved in the song. The bus settings are lost." },
        { 101, "OK" },
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(getMixerMessage(c.number)), c.text) << "number " << c.number;
}

TEST(MixerMessageTest, NumbersOutsideTheTableAreNotFound) {
    for (const std::int16_t number : { 0, 102, -1, -32768, 32767 })
        EXPECT_STREQ(getMixerMessage(number), "String not found") << "number " << number;
}

TEST(MixerMessageTest, SharedNumbersShareOneRecord) {
    EXPECT_EQ(getMixerMessage(74), getMixerMessage(75)) << "the same record, so the same text";
    EXPECT_EQ(getMixerMessage(80), getMixerMessage(81));
    EXPECT_STRNE(getMixerMessage(75), getMixerMessage(76));
    EXPECT_STRNE(getMixerMessage(79), getMixerMessage(80));
}

TEST(MixerMessageTest, EntriesAreTranslatedUnderTheInstalledTranslator) {
    const UTranslateFunction previous = setTranslateFunction(&mixerMessageTestTranslate);
    EXPECT_STREQ(getMixerMessage(71), "Audiomischpult");
    EXPECT_STREQ(getMixerMessage(70), "MIDI Mixer");
    setTranslateFunction(previous);
    EXPECT_STREQ(getMixerMessage(71), "Audiomischpult") << "translated once, kept for the run";
}
