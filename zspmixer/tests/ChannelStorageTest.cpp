#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "gui/values/UValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPFreqValue.h"
#include "zspmixer/ZSPInsertSlot.h"
#include "zspmixer/tests/TableHostLink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t send3Enable = ZSPChannel::sendEnableFirstId + 3;
constexpr std::int32_t send3Level = ZSPChannel::sendLevelFirstId + 3;
constexpr std::int32_t send3Pre = ZSPChannel::sendPreFirstId + 3;
constexpr std::int32_t band2Enable = ZSPChannel::eqEnableFirstId + 2;
constexpr std::int32_t band2Type = ZSPChannel::eqTypeFirstId + 2;
constexpr std::int32_t band2Gain = ZSPChannel::eqGainFirstId + 2;
constexpr std::int32_t band2Q = ZSPChannel::eqQFirstId + 2;
constexpr std::int32_t band2Freq = ZSPChannel::eqFreqFirstId + 2;

bool store(const ZSPChannel& channel, FMemoryStream& stream) {
    FStreamArchive archive(&stream, true);
    const bool written = channel.writeTo(&archive);
    stream.rewind();
    return written;
}

bool load(ZSPChannel& channel, FMemoryStream& stream) {
    FStreamArchive archive(&stream, false);
    return channel.readFrom(&archive);
}

float frequencyOf(const ZSPChannel& channel, std::int32_t id) {
    return static_cast<ZSPFreqValue*>(channel.getParameter(id))->getFloat();
}

TEST(ChannelStorage, AChannelReadsBackEverySetting) {
    FSharedHolder<ZSPChannel> source(new ZSPChannel);
    source->refreshParameters();
    source->setName("Drums");
    const struct {
        std::int32_t id;
        int value;
    } settings[] {
        { ZSPChannel::nameId, 0 },
        { ZSPChannel::volumeId, 20000 },
        { ZSPChannel::panId, 100 },
        { ZSPChannel::panFrontRearId, 5000 },
        { ZSPChannel::soloId, 1 },
        { ZSPChannel::muteId, 1 },
        { ZSPChannel::soloDefeatId, 1 },
        { ZSPChannel::sendBypassId, 1 },
        { send3Enable, 1 },
        { send3Level, 12345 },
        { send3Pre, 1 },
        { ZSPChannel::eqBypassId, 1 },
        { band2Enable, 1 },
        { band2Type, 3 },
        { band2Gain, 777 },
        { band2Q, 42 },
        { ZSPChannel::monitorId, 1 },
        { ZSPChannel::meterInputId, 1 },
        { ZSPChannel::insertBypassId, 1 },
    };
    for (const auto& s : settings)
        if (s.id != ZSPChannel::nameId) source->getParameter(s.id)->setValue(s.value);
    source->getParameter(ZSPChannel::nameId)->fromString("Kick");
    static_cast<ZSPFreqValue*>(source->getParameter(band2Freq))->setFloat(3150.0f);

    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    ASSERT_TRUE(store(*source, *stream));
    FSharedHolder<ZSPChannel> copy(new ZSPChannel);
    copy->refreshParameters();
    ASSERT_TRUE(load(*copy, *stream));
    EXPECT_EQ(stream->remaining(), 0) << "the whole entry and nothing more was read";
    for (const auto& s : settings)
        EXPECT_EQ(copy->getParameterValue(s.id), source->getParameterValue(s.id)) << std::hex << s.id;
    EXPECT_STREQ(copy->getNameText().getChars(), "Drums");
    EXPECT_FLOAT_EQ(frequencyOf(*copy, band2Freq), 3150.0f);
    EXPECT_FALSE(copy->isReading());
}

// An entry from before the format mark: the name, then the volume alone; a ninth send and
// a fifth band are skipped field by field, and an EQ type of 0 becomes 1.
TEST(ChannelStorage, AnOldEntryLoadsWithItsPlainVolume) {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    stream->writeCString("Old");
    for (std::int32_t field : { 25856, 300, 16383, 0, 1 }) stream->writeInt32(field);  // volume .. flags (muted)
    stream->writeInt32(9);
    stream->writeInt32(0);
    for (int send = 0; send < 9; ++send)
        for (std::int32_t field : { 1, 1000 + send, 0, 0 }) stream->writeInt32(field);
    stream->writeInt32(5);
    stream->writeInt32(0);
    for (int band = 0; band < 5; ++band) {
        stream->writeInt32(1);
        stream->writeInt32(0);
        stream->writeInt32(10);
        stream->writeFloat(1000.0f);
        stream->writeInt32(20);
        stream->writeFloat(20.0f);
        stream->writeFloat(20000.0f);
    }
    for (std::int32_t field : { 0, 0, 0 }) stream->writeInt32(field);  // input, output, no inserts
    stream->rewind();

    FSharedHolder<ZSPChannel> channel(new ZSPChannel);
    channel->refreshParameters();
    channel->getParameter(ZSPChannel::monitorId)->setValue(1);
    channel->getParameter(ZSPChannel::volumeId)->setValue(100);
    channel->getParameter(ZSPChannel::eqTypeFirstId + 3)->setValue(4);
    ASSERT_TRUE(load(*channel, *stream));
    EXPECT_EQ(stream->remaining(), 0);
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::volumeId), 25856);
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::panId), 300);
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::muteId), 1);
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::sendLevelFirstId + 7), 1007);
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::eqTypeFirstId + 3), 1);
    EXPECT_EQ(channel->getParameterValue(ZSPChannel::monitorId), 1) << "older entries keep the monitor state";

    // A stream that ends early fails.
    FSharedHolder<FMemoryStream> cut(new FMemoryStream);
    cut->writeCString("Cut");
    cut->writeInt32(25856);
    cut->rewind();
    EXPECT_FALSE(load(*channel, *cut));
}

// A host that stores a slot's state as its plug-in index and on switch, or refuses to.
struct StoringHost : TableHostLink {
    bool refuse { false };
    bool writeInsertState(int channel, int slot, FStream& out) const override {
        return !refuse && out.writeInt32(getInsertEffect(channel, slot)) &&
               out.writeInt32(isInsertActive(channel, slot) ? 1 : 0);
    }
    bool readInsertState(ZSPMixerDevice*, int channel, int slot, FStream& in) override {
        std::int32_t plugin = -1;
        std::int32_t on = 0;
        if (!in.readInt32(plugin) || !in.readInt32(on)) return false;
        setInsertEffect(channel, slot, plugin);
        setInsertActive(channel, slot, on != 0);
        return true;
    }
};

TEST(ChannelStorage, InsertsTravelThroughTheHostsOwnForm) {
    StoringHost host;
    host.plugins = { "Gain", "Delay" };
    FSharedHolder<ZSPChannel> source(new ZSPChannel);
    source->refreshParameters();
    host.setInsertEffect(0, 2, 1);
    host.setInsertActive(0, 2, true);
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    ASSERT_TRUE(store(*source, *stream));
    host.inserts.clear();
    FSharedHolder<ZSPChannel> copy(new ZSPChannel);
    copy->refreshParameters();
    ASSERT_TRUE(load(*copy, *stream));
    EXPECT_EQ(host.getInsertEffect(0, 2), 1);
    EXPECT_TRUE(host.isInsertActive(0, 2));
    EXPECT_EQ(copy->getInsertSlot(2).getPluginIndex(), 1);

    // A state the host cannot give leaves the list empty, and a reader without inserts.
    host.refuse = true;
    FSharedHolder<FMemoryStream> refused(new FMemoryStream);
    ASSERT_TRUE(store(*source, *refused));
    host.inserts.clear();
    FSharedHolder<ZSPChannel> bare(new ZSPChannel);
    bare->refreshParameters();
    ASSERT_TRUE(load(*bare, *refused));
    EXPECT_EQ(host.getInsertEffect(0, 2), -1);
}

}  // namespace
