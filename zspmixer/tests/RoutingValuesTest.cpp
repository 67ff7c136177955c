#include "TableHostLink.h"
#include "ValueText.h"

#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPEffectTypeValue.h"
#include "zspmixer/ZSPFxOutputBusValue.h"
#include "zspmixer/ZSPMasterBusValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t port = 0x1000000;
constexpr std::int32_t group = 0x2000000;
constexpr std::int32_t graph = 0x4000000;
constexpr std::int32_t effectBus = 0x10000000;

// Four ports, a stereo group channel and an operator-graph bus as outputs; two effect
// busses and the same ports as sends; four inputs.
struct Busses : TableHostLink {
    Busses() {
        outputs = { { "Out 1", port },       { "Out 2", port + 1 },        { "Out 3", port + 2 },
                    { "Out 4", port + 3 },   { "Group 1", group },         { "Group 1 R", group + 1 },
                    { "Ext Panner", graph }, { "Ext Panner R", graph + 1 } };
        sends = { { "FX 1", effectBus },      { "FX 2", effectBus + 1 }, { "Send Out 1", port },
                  { "Send Out 2", port + 1 }, { "Send Group 1", group }, { "Send Group 1 R", group + 1 } };
        inputs = { "In 1", "In 2", "In 3", "In 4" };
    }
};

std::vector<std::int32_t> storedForm(const UValue& value) {
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        const_cast<UValue&>(value).writeTo(&archive);
    }
    stream.rewind();
    std::int32_t word = 0;
    std::vector<std::int32_t> words;
    while (stream.readInt32(word)) words.push_back(word);
    return words;
}

void readStored(UValue& value, std::int32_t word) {
    FMemoryStream stream;
    stream.writeInt32(word);
    stream.rewind();
    FStreamArchive archive(&stream, false);
    value.readFrom(&archive);
}

std::vector<std::string> menuTexts(UMenu& menu, std::string& checked) {
    std::vector<std::string> texts;
    for (int i = 0; i < menu.getItemCount(); ++i) {
        const UMenuItem* item = menu.getItemAt(i);
        texts.emplace_back(item->getText().getChars());
        if (item->isChecked()) checked = texts.back();
    }
    return texts;
}

TEST(ZSPBusValue, OutputsCountPairsAndKeepTheirRoutingId) {
    Busses busses;
    ZSPBusValue output(ZSPBusValue::outputKind, 3);
    EXPECT_EQ(output.getMax(), 3);
    const struct {
        int choice;
        std::int32_t id;
        int type;
        const char* text;
    } cases[] {
        { 0, port, 1, "Out 1" },
        { 1, port + 2, 1, "Out 3" },
        { 2, group, 2, "Group 1" },
        { 3, graph, 4, "Ext Panner" },
    };
    for (const auto& row : cases) {
        output.setValue(row.choice);
        EXPECT_EQ(output.getRoutingId(), row.id) << row.text;
        EXPECT_EQ(output.getRoutingType(), row.type) << row.text;
        EXPECT_EQ(output.getValue(), row.choice) << row.text;
        EXPECT_EQ(output.getEngineBus(), 2 * row.choice) << row.text;
        EXPECT_EQ(textOf(output), row.text);
    }
    // The choice follows its id when the list before it changes.
    busses.outputs.erase(busses.outputs.begin(), busses.outputs.begin() + 2);
    output.setValue(1);
    busses.outputs.insert(busses.outputs.begin(), { { "New 1", port + 8 }, { "New 2", port + 9 } });
    EXPECT_EQ(output.getValue(), 2);
    EXPECT_EQ(textOf(output), "Group 1");
}

TEST(ZSPBusValue, RangesAndTextsPerKind) {
    Busses busses;
    const struct {
        int kind;
        int max;
        int choice;
        const char* text;
    } cases[] {
        { ZSPBusValue::monoInputKind, 3, 2, "In 3" },
        { ZSPBusValue::stereoInputKind, 1, 1, "In 3/In 4" },
        { ZSPBusValue::monoSendKind, 5, 1, "FX 2" },
        { ZSPBusValue::monoSendKind, 5, 3, "Send Out 2" },
        // A stereo send to a port is named like the output.
        { ZSPBusValue::stereoSendKind, 5, 2, "Out 1" },
        { ZSPBusValue::stereoSendKind, 5, 4, "Send Group 1" },
        { 7, 1, 0, "No Bus" },
    };
    for (const auto& row : cases) {
        ZSPBusValue value(row.kind, 0);
        EXPECT_EQ(value.getMin(), 0);
        EXPECT_EQ(value.getMax(), row.max) << row.text;
        value.setValue(row.choice);
        EXPECT_EQ(textOf(value), row.text);
    }
    busses.inputs.clear();
    ZSPBusValue unnamed(ZSPBusValue::monoInputKind, 0);
    unnamed.setValue(0);
    EXPECT_EQ(textOf(unnamed), "No Bus");
    EXPECT_EQ(unnamed.getMax(), -1);
}

TEST(ZSPBusValue, InputsKeepTheirPlaceAcrossMonoAndStereo) {
    Busses busses;
    ZSPBusValue input(ZSPBusValue::stereoInputKind, 4);
    input.setValue(1);
    input.setKindAndChannel(ZSPBusValue::monoInputKind, 4);
    EXPECT_EQ(input.getValue(), 2);
    EXPECT_EQ(textOf(input), "In 3");
    input.setValue(3);
    input.setKindAndChannel(ZSPBusValue::stereoInputKind, 5);
    EXPECT_EQ(input.getValue(), 1);
    EXPECT_EQ(input.getChannel(), 5);
    EXPECT_EQ(storedForm(input), std::vector<std::int32_t> { 1 });
}

TEST(ZSPBusValue, StoredFormsAndOlderPositions) {
    Busses busses;
    ZSPBusValue output(ZSPBusValue::outputKind, 0);
    output.setValue(2);
    EXPECT_EQ(storedForm(output), std::vector<std::int32_t> { group });

    // A typed id is found again on the first display.
    ZSPBusValue send(ZSPBusValue::monoSendKind, 0);
    send.setValue(0);
    EXPECT_EQ(textOf(send), "FX 1");
    readStored(send, group + 1);
    EXPECT_EQ(send.getRoutingId(), group + 1);
    EXPECT_EQ(textOf(send), "Send Group 1 R");
    EXPECT_EQ(send.getValue(), 5);

    // Older settings stored the plain position; an output's id is twice it.
    ZSPBusValue old(ZSPBusValue::outputKind, 0);
    readStored(old, 1);
    EXPECT_EQ(old.getRoutingId(), 2);
    EXPECT_EQ(old.getValue(), 1);
    EXPECT_EQ(textOf(old), "Out 3");
}

TEST(ZSPBusValue, MenusSeparateRoutingTypesAndSkipWhatTheChannelCannotTake) {
    Busses busses;
    ZSPBusValue output(ZSPBusValue::outputKind, 0);
    output.setValue(1);
    UMenu outputMenu;
    output.fillMenu(&outputMenu);
    std::string checked;
    // The operator-graph bus named "Ext..." is not offered.
    EXPECT_EQ(menuTexts(outputMenu, checked), (std::vector<std::string> { "Out 1", "Out 3", "-", "Group 1" }));
    EXPECT_EQ(checked, "Out 3");
    EXPECT_EQ(output.getValue(), 1);
    EXPECT_EQ(output.getRoutingId(), port + 2);

    // A stereo send skips the right halves of pairs; a refused choice is left out.
    busses.refusedOutput = 0;
    ZSPBusValue send(ZSPBusValue::stereoSendKind, 0);
    send.setValue(4);
    UMenu sendMenu;
    send.fillMenu(&sendMenu);
    checked.clear();
    EXPECT_EQ(menuTexts(sendMenu, checked),
              (std::vector<std::string> { "FX 1", "FX 2", "-", "Out 1", "-", "Send Group 1" }));
    EXPECT_EQ(checked, "Send Group 1");
    EXPECT_EQ(send.getValue(), 4);

    UMenu refused;
    output.fillMenu(&refused);
    checked.clear();
    EXPECT_EQ(menuTexts(refused, checked), (std::vector<std::string> { "Out 3", "-", "Group 1" }));
}

TEST(ZSPEffectValues, PluginAndPortTexts) {
    Busses busses;
    busses.plugins = { "Reverb", "Delay" };
    busses.activeOutputs = 6;
    ZSPEffectTypeValue effect;
    EXPECT_EQ(effect.getMax(), 5);
    EXPECT_EQ(textOf(effect), "No Effect");
    effect.setInstrumentSlot(true);
    EXPECT_EQ(textOf(effect), "No ZSP Instrument");
    effect.setValue(2);
    EXPECT_EQ(textOf(effect), "Delay");

    ZSPMasterBusValue pair;
    pair.setValue(2);
    EXPECT_EQ(textOf(pair), "Pair 4");

    ZSPFxOutputBusValue fxOutput;
    EXPECT_EQ(fxOutput.getMax(), 2);
    EXPECT_EQ(textOf(fxOutput), "Master");
    fxOutput.setValue(1);
    EXPECT_EQ(textOf(fxOutput), "Out 3");
}

}  // namespace
