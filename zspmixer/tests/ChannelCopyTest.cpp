#include "collect/FClassRegistry.h"
#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "gui/values/UValue.h"
#include "zspmixer/ZSPBusValue.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPChannelInput.h"
#include "zspmixer/ZSPChannelOutput.h"
#include "zspmixer/ZSPFreqValue.h"
#include "zspmixer/ZSPInsertSlot.h"
#include "zspmixer/tests/TableHostLink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace {

constexpr std::int32_t band1Freq = ZSPChannel::eqFreqFirstId + 1;
constexpr std::int32_t band1Gain = ZSPChannel::eqGainFirstId + 1;
constexpr std::int32_t send2Enable = ZSPChannel::sendEnableFirstId + 2;
constexpr std::int32_t send5Enable = ZSPChannel::sendEnableFirstId + 5;
constexpr std::int32_t send5Level = ZSPChannel::sendLevelFirstId + 5;

FSharedHolder<ZSPChannel> copyOf(const ZSPChannel& channel) {
    return FSharedHolder<ZSPChannel>(static_cast<ZSPChannel*>(channel.clone()));
}

// A channel that read its sends from an archive, so its send enable bits are set.
void reloadThroughArchive(ZSPChannel& channel) {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    {
        FStreamArchive out(stream.get(), true);
        ASSERT_TRUE(channel.writeTo(&out));
    }
    stream->rewind();
    FStreamArchive in(stream.get(), false);
    ASSERT_TRUE(channel.readFrom(&in));
}

struct ChannelCopy : ::testing::Test {
    ChannelCopy() { source->refreshParameters(); }

    TableHostLink host;
    FSharedHolder<ZSPChannel> source { new ZSPChannel("Vox", nullptr, 6, true) };
};

TEST_F(ChannelCopy, TheCopyHasEveryValueRangeAndFlag) {
    source->getParameter(ZSPChannel::volumeId)->setValue(20000);
    source->getParameter(ZSPChannel::panId)->setValue(1234);
    source->getParameter(ZSPChannel::muteId)->setValue(1);
    source->getParameter(ZSPChannel::nameId)->fromString("Lead");
    source->getParameter(send5Level)->setValue(9000);
    source->getParameter(band1Gain)->setValue(20000);
    source->getParameter(band1Gain)->lockUserEdit();
    source->getParameter(ZSPChannel::soloId)->setEnabled(false);
    static_cast<ZSPFreqValue*>(source->getParameter(band1Freq))->setFloat(1500.0f);
    source->getParameter(ZSPChannel::outputId)->setValue(3);
    source->getInsertSlot(2).getActive()->setValue(1);

    FSharedHolder<ZSPChannel> copy = copyOf(*source);
    ASSERT_NE(copy.get(), source.get());
    EXPECT_EQ(copy->getChannelNumber(), 6);
    EXPECT_TRUE(copy->isStereo());
    for (std::int32_t id : std::initializer_list<std::int32_t> {
             ZSPChannel::volumeId, ZSPChannel::panId, ZSPChannel::muteId, send5Level, band1Gain, ZSPChannel::outputId,
             ZSPChannel::eqTypeFirstId + 3, ZSPChannel::sendBusFirstId + 4 }) {
        const UValue& from = *source->getParameter(id);
        const UValue& to = *copy->getParameter(id);
        EXPECT_NE(&from, &to) << id;
        EXPECT_EQ(to.getValue(), from.getValue()) << id;
        EXPECT_EQ(to.getMin(), from.getMin()) << id;
        EXPECT_EQ(to.getMax(), from.getMax()) << id;
    }
    CmText name;
    copy->getParameter(ZSPChannel::nameId)->toString(name);
    EXPECT_STREQ(name.getChars(), "Lead");
    EXPECT_TRUE(copy->getParameter(band1Gain)->isUserEditLocked());
    EXPECT_FALSE(copy->getParameter(ZSPChannel::soloId)->isEnabled());
    EXPECT_FLOAT_EQ(static_cast<ZSPFreqValue*>(copy->getParameter(band1Freq))->getFloat(), 1500.0f);
    EXPECT_EQ(copy->getInsertSlot(2).getActive()->getValue(), 1);
    auto* bus = static_cast<ZSPBusValue*>(copy->getParameter(ZSPChannel::sendBusFirstId + 1));
    EXPECT_EQ(bus->getKind(), ZSPBusValue::stereoSendKind);
    EXPECT_EQ(bus->getChannel(), 6);
}

// The copy's values report to the copy alone: a change on it leaves the source as it was.
TEST_F(ChannelCopy, TheCopysValuesBelongToTheCopy) {
    FSharedHolder<ZSPChannel> copy = copyOf(*source);
    for (std::int32_t id :
         std::initializer_list<std::int32_t> { ZSPChannel::volumeId, ZSPChannel::panDisplayId, send2Enable, band1Gain,
                                               ZSPChannel::insertActiveFirstId + 1, ZSPChannel::sendBusFirstId }) {
        EXPECT_EQ(copy->getParameter(id)->getClient(), copy.get()) << id;
        EXPECT_EQ(copy->getParameter(id)->getTag(), id) << id;
    }
    copy->getParameter(ZSPChannel::volumeId)->setValue(100);
    EXPECT_EQ(source->getParameter(ZSPChannel::volumeId)->getValue(), 25856);
    // The pan display of the copy shows the copy's pan once its move is delivered; the
    // source's display still shows the source's own level.
    copy->getParameter(ZSPChannel::panId)->setValue(777);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(copy->getParameter(ZSPChannel::panDisplayId)->getValue(), 777);
    EXPECT_EQ(source->getParameter(ZSPChannel::panDisplayId)->getValue(), 25856);
}

TEST_F(ChannelCopy, BitSetsAndWindowPlaceAreCopied) {
    source->getParameter(send2Enable)->setValue(1);
    source->getParameter(send5Enable)->setValue(1);
    reloadThroughArchive(*source);
    EXPECT_EQ(source->getSendEnableBits(), (1u << 2) | (1u << 5));
    source->setWindowPlace(40, 50, 300, 200, 1);
    source->setWindowPlace(41, 51, 999, 999, 0);

    FSharedHolder<ZSPChannel> copy = copyOf(*source);
    EXPECT_EQ(copy->getSendEnableBits(), source->getSendEnableBits());
    const ZSPChannel::WindowPlace& place = copy->getWindowPlace();
    EXPECT_EQ(place.x, 41);
    EXPECT_EQ(place.y, 51);
    // A mode of 0 kept the size set before.
    EXPECT_EQ(place.width, 300);
    EXPECT_EQ(place.height, 200);
    EXPECT_EQ(place.mode, 0);

    copy->refreshParameters();
    EXPECT_EQ(copy->getSendEnableBits(), 0);
    EXPECT_EQ(copy->getWindowPlace().mode, ZSPChannel::WindowPlace::defaultMode);
}

TEST_F(ChannelCopy, TheCopyHasPortsOfItsOwn) {
    FSharedHolder<ZSPChannel> copy = copyOf(*source);
    ASSERT_NE(copy->getInputPort(), nullptr);
    ASSERT_NE(copy->getOutputPort(), nullptr);
    EXPECT_NE(copy->getInputPort(), source->getInputPort());
    EXPECT_NE(copy->getOutputPort(), source->getOutputPort());
    EXPECT_EQ(static_cast<ZSPChannelInput*>(copy->getInputPort())->getOwner(), copy.get());
}

TEST(ChannelPorts, NamesKindsAndDataTheyCarry) {
    TableHostLink host;
    FSharedHolder<ZSPChannel> channel(new ZSPChannel);
    PPort* input = channel->getInputPort();
    PPort* output = channel->getOutputPort();
    EXPECT_STREQ(input->getDisplayName().getChars(), "Input");
    EXPECT_STREQ(output->getDisplayName().getChars(), "Output");
    EXPECT_TRUE(input->isInput());
    EXPECT_FALSE(output->isInput());
    const struct {
        const char* data;
        bool accepted;
    } cases[] { { "PAudioSegment", true }, { "PMidiEvent", false }, { "PAudioSegmentX", false }, { nullptr, false } };
    for (const auto& c : cases) {
        EXPECT_EQ(input->acceptsData(c.data), c.accepted) << (c.data ? c.data : "null");
        EXPECT_EQ(output->acceptsData(c.data), c.accepted) << (c.data ? c.data : "null");
    }
}

// Made by class name, as an archive makes them: ports without channel.
TEST(ChannelPorts, AreMadeByClassName) {
    for (const char* name : { "ZSPChannelInput", "ZSPChannelOutput" }) {
        CmObject* port = FClassRegistry::newInstance(name);
        ASSERT_NE(port, nullptr) << name;
        EXPECT_TRUE(port->isKindOf(name));
        if (auto* in = dynamic_cast<ZSPChannelInput*>(port)) {
            EXPECT_EQ(in->getOwner(), nullptr);
        }
        port->release();
    }
}

TEST(ChannelPorts, AnInvalidationEndsThePendingPosition) {
    TableHostLink host;
    FSharedHolder<ZSPChannel> channel(new ZSPChannel);
    auto* input = static_cast<ZSPChannelInput*>(channel->getInputPort());
    EXPECT_EQ(input->getPendingPosition(), ZSPChannelInput::noPosition);
    input->setPendingPosition(44100);
    EXPECT_TRUE(input->invalidate(0));
    EXPECT_EQ(input->getPendingPosition(), ZSPChannelInput::noPosition);
}

}  // namespace
