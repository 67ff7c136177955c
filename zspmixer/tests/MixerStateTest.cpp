// The engine mixer's stored state (the master record) and the project's device block.

#include "SendEffectTags.h"
#include "TableHostLink.h"

#include "aoperator/AMasterInsert.h"
#include "aoperator/AOPatch.h"
#include "aoperator/AOperatorContainer.h"
#include "aoperator/AOperatorGraph.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "devices/PDeviceDescription.h"
#include "devices/PStudio.h"
#include "gui/values/UValue.h"
#include "testsupport/engine/EngineSession.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMasterRecord.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMixerSet.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerProperties.h"
#include "zspmixer/ZSPVolumeValue.h"
#include "zspmixer/ZspMixerSets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t currentVersion = 0x54320007;

// Eight output ports; the table routes every channel to choice 6. With a mixer to watch, a
// port level sent to the table runs the channel bus refresh there and then.
struct HostWithPorts : TableHostLink {
    int countOutputPorts() const override { return 8; }
    int channelOutputChoice(int) const override { return 6; }
    void setOutputPortLevel(int, int) override {
        if (watched == nullptr) return;
        levelsWhileLoading += watched->isLoadingState() ? 1 : 0;
        watched->refreshChannelBusses();
    }
    ZSPMixerDevice* watched { nullptr };
    int levelsWhileLoading { 0 };
};

FSharedHolder<FMemoryStream> bigEndianStream() {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    stream->swap = 1;
    return stream;
}

// An effect slot record: slot, reference text, program, mix word, on, bank size, bank.
void writeSlot(FStream& out, std::uint32_t slot, const std::string& reference, std::uint32_t bankSize, int bankBytes) {
    out.writeUInt32(slot);
    out.writeInt32(reference.empty() ? 0 : static_cast<std::int32_t>(reference.size() + 1));
    if (!reference.empty()) out.writeBytes(reference.c_str(), static_cast<int>(reference.size() + 1));
    out.writeInt16(2);
    out.writeInt16(0x40);
    out.writeInt16(1);
    out.writeUInt32(bankSize);
    for (int i = 0; i < bankBytes; ++i) out.writeInt8(0x11);
}

// The fields after the master effects of a current record, with no ports and nothing after.
void writeCurrentTail(FStream& out) {
    out.writeInt32(0);  // instruments
    out.writeInt32(0);  // master flag
    out.writeInt32(25856);
    out.writeDouble(0.0);
    out.writeDouble(1.0);
    out.writeInt32(0);  // ports
    out.writeInt32(0);  // bus table
    out.writeInt16(0);  // speakers
    out.writeInt16(0);  // master inserts
    out.writeInt16(0);  // mixer sets
    out.writeInt16(0);  // input effects
}

struct MixerState : ::testing::Test {
    ~MixerState() override {
        mixer->release();
        other->release();
    }
    UValue& value(ZSPMixerDevice& device, std::int32_t tag) { return *device.getParameter(tag); }

    FSharedHolder<FMemoryStream> written(const ZSPMixerDevice& device) {
        FSharedHolder<FMemoryStream> stream = bigEndianStream();
        {
            FStreamArchive archive(stream.get(), true);
            EXPECT_TRUE(device.writeTo(&archive));
        }
        stream->rewind();
        return stream;
    }
    bool readInto(ZSPMixerDevice& device, FMemoryStream& stream) {
        stream.rewind();
        FStreamArchive archive(&stream, false);
        return device.readFrom(&archive);
    }
    // A 5.1 arrangement, named.
    static void sixSpeakers(ZSPSpeakerArrangement& arrangement) {
        arrangement.setName("Cinema");
        arrangement.setSpeakerCount(6);
        const float azimuths[] { 120.0f, 60.0f, 90.0f, 400.0f, 210.0f, -30.0f };
        for (int i = 0; i < 6; ++i) arrangement.getSpeaker(i)->setAzimuth(azimuths[i], false);
    }

    HostWithPorts host;
    PStudio studio;
    ZSPMixerDevice* mixer { new ZSPMixerDevice };
    ZSPMixerDevice* other { new ZSPMixerDevice };
};

// Every field the record keeps of the master comes back in another mixer, and the record
// begins with the current version, no send effects and the eight input levels.
TEST_F(MixerState, TheMasterRecordBringsBackTheMastersState) {
    value(*mixer, mfx0 + 2).setValue(12000);
    value(*mixer, ZSPMixerDevice::masterFlagTag).setValue(1);
    value(*mixer, ZSPMixerDevice::masterGainTag).setValue(20000);
    value(*mixer, ZSPMixerDevice::masterEffectsBypassTag).setValue(1);
    ZSPMasterOutputs& outputs = mixer->getMasterOutputs();
    outputs.getPairLinked(1)->setValue(0);
    outputs.getOutputVolume(3)->setValue(15000);
    ZSPSpeakerArrangement cinema;
    sixSpeakers(cinema);
    mixer->setSpeakerArrangement(cinema);
    ZspMixerSets& sets = mixer->getMixerSets();
    sets.at(1)->setName("Drums");
    sets.at(1)->setChannelShown(0, 7, false);

    FSharedHolder<FMemoryStream> stream = written(*mixer);
    std::int32_t head[3] {};
    ASSERT_TRUE(stream->readInt32s(head, 3));
    EXPECT_EQ(head[0], currentVersion);
    EXPECT_EQ(head[1], 0) << "no send effect is hosted";
    EXPECT_EQ(head[2], 8) << "eight input levels follow";

    value(*other, mfx0).setValue(999);
    ASSERT_TRUE(readInto(*other, *stream));
    EXPECT_EQ(stream->tell(), stream->getSize()) << "the whole record is read";
    EXPECT_EQ(value(*other, mfx0 + 2).getValue(), 12000);
    EXPECT_EQ(value(*other, mfx0).getValue(), 0) << "every level is stored, not only the changed one";
    EXPECT_EQ(value(*other, ZSPMixerDevice::masterFlagTag).getValue(), 0)
        << "six speakers switch the master flag off again";
    EXPECT_EQ(value(*other, ZSPMixerDevice::masterGainTag).getValue(), 20000);
    EXPECT_EQ(value(*other, ZSPMixerDevice::masterEffectsBypassTag).getValue(), 1);
    EXPECT_EQ(other->getMasterOutputs().getPairLinked(1)->getValue(), 0);
    EXPECT_EQ(other->getMasterOutputs().getOutputVolume(3)->getValue(), 15000);
    EXPECT_TRUE(other->getMasterOutputs().getSpeakerArrangement().isEqual(&cinema));
    EXPECT_EQ(other->getMasterOutputs().getSpeakerCount(), 6);
    ASSERT_EQ(other->getMixerSets().getCount(), 2);
    EXPECT_STREQ(other->getMixerSets().at(1)->getName().getChars(), "Drums");
    EXPECT_FALSE(other->getMixerSets().at(1)->isChannelShown(0, 7));
    EXPECT_TRUE(other->getMixerSets().at(1)->isChannelShown(0, 6));
}

// A first number that is no version counts the send effect slots of an unversioned record,
// which stores no input levels: they go back to unity.
TEST_F(MixerState, AnUnversionedRecordReadsItsSendSlotsAndNoLevels) {
    value(*mixer, mfx0 + 5).setValue(300);
    FSharedHolder<FMemoryStream> stream = bigEndianStream();
    stream->writeInt32(3);
    writeSlot(*stream, 0, "Reverb", 4, 4);
    writeSlot(*stream, 1, "", 0, 0);
    writeSlot(*stream, 12, "Delay", 2, 2);
    stream->writeInt32(0);  // master effects
    stream->writeInt32(0);  // bus table
    stream->writeInt16(0);  // speakers
    ASSERT_TRUE(readInto(*mixer, *stream));
    EXPECT_EQ(stream->tell(), stream->getSize());
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(value(*mixer, mfx0 + slot).getValue(), 25856) << slot;
}

// Master effects in slots 1 and 6, slot 6 soloed: the solo comes back on slot 6.
TEST_F(MixerState, AMasterEffectsSoloBelongsToTheSlotItsRecordNames) {
    FSharedHolder<FMemoryStream> stream = bigEndianStream();
    stream->writeInt32(currentVersion);
    stream->writeInt32(0);
    stream->writeInt32(8);
    for (int slot = 0; slot < 8; ++slot) stream->writeInt32(25856);
    stream->writeInt32(2);
    for (std::uint32_t slot : { 1u, 6u }) {
        stream->writeInt16(1);
        stream->writeInt32(slot == 6 ? 1 : 0);
        writeSlot(*stream, slot, "Limiter", 0, 0);
    }
    stream->writeInt32(1);
    writeCurrentTail(*stream);
    value(*mixer, ZSPMixerDevice::masterEffectSoloFirstTag + 1).setValue(1);
    ASSERT_TRUE(readInto(*mixer, *stream));
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(value(*mixer, ZSPMixerDevice::masterEffectSoloFirstTag + slot).getValue(), slot == 6 ? 1 : 0) << slot;
    EXPECT_EQ(value(*mixer, ZSPMixerDevice::masterEffectsBypassTag).getValue(), 1);
}

// A damaged record is refused before anything of it reaches the mixer: sizes beyond their
// bounds or beyond the bytes that follow, sections this program cannot read, and every
// record cut short.
TEST_F(MixerState, ADamagedRecordIsRefusedAndChangesNothing) {
    using Writer = std::function<void(FStream&)>;
    auto record = [](const Writer& slots, const Writer& tail) {
        FSharedHolder<FMemoryStream> stream = bigEndianStream();
        stream->writeInt32(currentVersion);
        slots(*stream);
        stream->writeInt32(8);
        for (int slot = 0; slot < 8; ++slot) stream->writeInt32(100);
        tail(*stream);
        return stream;
    };
    auto noSlots = [](FStream& out) { out.writeInt32(0); };
    auto oneSlot = [](std::uint32_t slot, std::uint32_t size, int bytes) {
        return Writer([=](FStream& out) {
            out.writeInt32(1);
            writeSlot(out, slot, "Chorus", size, bytes);
        });
    };
    auto masterTail = [](std::int32_t count, std::int32_t busTable, std::int32_t arrangementLength,
                         std::int16_t inserts) {
        return Writer([=](FStream& out) {
            out.writeInt32(count);
            out.writeInt32(0);
            out.writeInt32(0);
            out.writeInt32(0);
            out.writeInt32(25856);
            out.writeDouble(0.0);
            out.writeDouble(1.0);
            out.writeInt32(0);
            out.writeInt32(busTable);
            out.writeInt16(arrangementLength > 0 ? 1 : 0);
            if (arrangementLength > 0) out.writeInt32(arrangementLength);
            out.writeInt16(inserts);
            out.writeInt16(0);
            out.writeInt16(0);
        });
    };
    const struct {
        const char* what;
        FSharedHolder<FMemoryStream> stream;
    } damaged[] {
        { "nine master effects", record(noSlots, masterTail(9, 0, 0, 0)) },
        { "slot 33", record(oneSlot(33, 0, 0), masterTail(0, 0, 0, 0)) },
        { "a bank above 0x0FFFFFFF", record(oneSlot(0, 0x10000000, 0), masterTail(0, 0, 0, 0)) },
        { "a bank longer than the record", record(oneSlot(0, 5000, 16), masterTail(0, 0, 0, 0)) },
        { "a bus table above 100000 bytes", record(noSlots, masterTail(0, 100001, 0, 0)) },
        { "a bus table longer than the record", record(noSlots, masterTail(0, 90000, 0, 0)) },
        { "a speaker arrangement longer than the record", record(noSlots, masterTail(0, 0, 4096, 0)) },
        { "master inserts whose patch count takes the flags after it", record(noSlots, masterTail(0, 0, 0, 1)) },
    };
    value(*mixer, mfx0).setValue(7);
    for (const auto& row : damaged) {
        EXPECT_FALSE(readInto(*mixer, *row.stream)) << row.what;
        EXPECT_EQ(value(*mixer, mfx0).getValue(), 7) << row.what;
    }

    value(*other, mfx0 + 1).setValue(9000);
    FSharedHolder<FMemoryStream> whole = written(*other);
    const int length = whole->getLength();
    for (int cut = 0; cut < length; ++cut) {
        FSharedHolder<FMemoryStream> part = bigEndianStream();
        part->writeBytes(whole->getData(), cut);
        ASSERT_FALSE(readInto(*mixer, *part)) << "cut at " << cut << " of " << length;
    }
    EXPECT_EQ(value(*mixer, mfx0).getValue(), 7) << "no cut record changed the mixer";
    EXPECT_EQ(value(*mixer, mfx0 + 1).getValue(), 0);
}

// While a stored record is applied the channels keep their busses: the output bus table's
// routes would undo what the record restores. Afterwards the refresh takes them again.
TEST_F(MixerState, TheChannelBusRefreshWaitsWhileARecordIsApplied) {
    for (int port = 0; port < 8; ++port)
        host.outputs.push_back({ "Out " + std::to_string(port + 1), 0x1000000 + port });
    ZSPChannel* channel = mixer->createChannel(0, false, false);
    UValue& output = *channel->getParameter(ZSPChannel::outputId);
    output.setValue(1);
    other->getMasterOutputs().getOutputVolume(5)->setValue(3000);
    FSharedHolder<FMemoryStream> stream = written(*other);
    host.watched = mixer;
    ASSERT_TRUE(readInto(*mixer, *stream));
    host.watched = nullptr;
    EXPECT_GT(host.levelsWhileLoading, 0) << "the port volumes reached the table while the record was applied";
    EXPECT_FALSE(mixer->isLoadingState());
    EXPECT_EQ(output.getValue(), 1);
    mixer->refreshChannelBusses();
    EXPECT_EQ(output.getValue(), 3) << "choice 6 is output pair 3";
}

// The project keeps the mixer in its device block: the speakers and the mixer sets come
// back when the project opens again. A project stored before the mixer kept its state
// leaves the mixer as it is.
TEST_F(MixerState, TheProjectsDeviceBlockKeepsSpeakersAndMixerSets) {
    ASSERT_TRUE(ZSPMixerDevice::startUp());
    ZSPMixerDevice& global = *ZSPMixerDevice::global();
    ZSPSpeakerArrangement cinema;
    sixSpeakers(cinema);
    global.setSpeakerArrangement(cinema);
    global.getMixerSets().at(0)->setName("Stage");
    value(global, mfx0 + 4).setValue(4000);

    FSharedHolder<FMemoryStream> block = bigEndianStream();
    {
        FStreamArchive archive(block.get(), true);
        ASSERT_TRUE(studio.writeProjectDevices(&archive));
    }
    std::int32_t devices = 0;
    block->rewind();
    ASSERT_TRUE(block->readInt32(devices));
    EXPECT_EQ(devices, 1) << "the mixer is the project's device";

    global.setSpeakerArrangement(ZSPSpeakerArrangement());
    global.getMixerSets().assign(ZspMixerSets());
    value(global, mfx0 + 4).setValue(25856);
    block->rewind();
    {
        FStreamArchive archive(block.get(), false);
        ASSERT_TRUE(studio.readProjectDevices(&archive));
    }
    EXPECT_TRUE(global.getMasterOutputs().getSpeakerArrangement().isEqual(&cinema));
    EXPECT_STREQ(global.getMixerSets().at(0)->getName().getChars(), "Stage");
    EXPECT_EQ(value(global, mfx0 + 4).getValue(), 4000);

    FSharedHolder<FMemoryStream> older = bigEndianStream();
    older->writeInt32(0);
    older->rewind();
    {
        FStreamArchive archive(older.get(), false);
        EXPECT_TRUE(studio.readProjectDevices(&archive));
    }
    EXPECT_EQ(global.getMasterOutputs().getSpeakerCount(), 6) << "an older project's block holds no mixer";
    EXPECT_TRUE(ZSPMixerDevice::shutDown());
}

}  // namespace

// With the operator graph running, the record keeps the master insert chain's patches and
// brings them back when it is applied.
TEST_F(MixerState, TheMasterRecordKeepsTheMasterInsertPatches) {
    testsupport::EngineSession session;
    buildOperatorGraph();
    auto* inserts = dynamic_cast<AMasterInsert*>(
        AOperatorContainer::instance()->findOperator(AOperatorContainer::masterInsertsName));
    ASSERT_NE(inserts, nullptr);
    AOPatch changed(8, 3);
    changed.setInput(1, AOPatch::none, AOPatch::passThrough);
    changed.setOutput(1, AOPatch::none, AOPatch::passThrough);
    ASSERT_TRUE(inserts->setPatch(3, changed));
    FSharedHolder<FMemoryStream> stream = written(*mixer);
    ASSERT_TRUE(inserts->setPatch(3, AOPatch(8, 3)));

    ASSERT_TRUE(readInto(*other, *stream));
    EXPECT_EQ(stream->tell(), stream->getSize()) << "the whole record is read";
    AOPatch read;
    ASSERT_TRUE(inserts->getPatch(3, read));
    int op = 0, index = 0;
    ASSERT_TRUE(read.getInput(1, op, index));
    EXPECT_EQ(op, AOPatch::none);
    ASSERT_TRUE(read.getOutput(1, op, index));
    EXPECT_EQ(op, AOPatch::none);
    ASSERT_TRUE(read.getInput(0, op, index));
    EXPECT_EQ(op, AOPatch::passThrough);
    destroyOperatorGraph();
}
