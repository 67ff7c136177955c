// Tracks: resolving the output link per kind, the owned channel's settings
// across deactivation and saving, the stored form, the play-range test.

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "devices/PEvent.h"
#include "devices/PStudio.h"
#include "engine/tests/TestTree.h"
#include "engine/tests/TrackDoubles.h"
#include "transport/TGTransport.h"

#include <gtest/gtest.h>

namespace {

FSharedHolder<FMemoryStream> store(const MTrack& track) {
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    FStreamArchive writer(stream.get(), true);
    EXPECT_TRUE(writer.writeObject(&track, false));
    stream->rewind();
    return stream;
}

FSharedHolder<MTrack> load(FMemoryStream* stream) {
    FStreamArchive reader(stream, false);
    CmObject* object = reader.readObject("MTrack", false);
    return FSharedHolder<MTrack>(static_cast<MTrack*>(object));
}

class TrackTest : public testing::Test {
protected:
    TrackTest() {
        synth = new PDevice("Synth");
        studio.addDevice(synth, 0);
        mixer = new ChannelMaker("Mixer");
        studio.addDevice(mixer, 0);
        for (int i = 0; i < 3; ++i) mixer->insertChannel(new GainChannel(mixer, i), i);
    }
    ~TrackTest() override {
        synth->release();
        mixer->release();
    }

    PStudio studio;
    PDevice* synth { nullptr };
    ChannelMaker* mixer { nullptr };
    TestRoot root;
};

TEST_F(TrackTest, ActivationResolvesEachKindOfLink) {
    struct Case {
        const char* what;
        PDeviceLink link;
        const char* device;
        int channelIndex;  // -1: none; 9: a channel made for the track
    };
    const Case cases[] = {
        { "device by name", linkOf(PDeviceLink::kindDevice, "Synth"), "Synth", -1 },
        { "missing device stays silent", linkOf(PDeviceLink::kindDevice, "Gone"), nullptr, -1 },
        { "absent name finds no device", linkOf(PDeviceLink::kindDevice, nullptr), nullptr, -1 },
        { "nothing", linkOf(PDeviceLink::kindNone, "Synth"), nullptr, -1 },
        { "existing channel by index", linkOf(PDeviceLink::kindChannel, "Mixer", 2), "Mixer", 2 },
        { "existing channel of a missing device", linkOf(PDeviceLink::kindChannel, "Gone", 2), nullptr, -1 },
        { "existing channel past the end", linkOf(PDeviceLink::kindChannel, "Mixer", 7), nullptr, -1 },
        { "own channel", linkOf(PDeviceLink::kindDeviceNumber, "Mixer", 4), nullptr, 9 },
        { "own channel of a missing device", linkOf(PDeviceLink::kindDeviceNumber, "Gone", 4), nullptr, -1 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        FSharedHolder<MTrack> track(new MTrack(&root, test.link));
        EXPECT_TRUE(track->activate());
        EXPECT_TRUE(track->isActive());
        EXPECT_EQ(root.activeTracks, std::vector<MTrack*> { track.get() });
        PDevice* device = test.device ? studio.findDeviceByName(test.device) : nullptr;
        EXPECT_EQ(track->getDevice(), device);
        PChannel* channel = nullptr;
        if (test.channelIndex == 9) channel = mixer->lastMade;
        if (test.channelIndex >= 0 && test.channelIndex < 9) channel = mixer->getChannel(test.channelIndex);
        EXPECT_EQ(track->getChannel(), channel);

        EXPECT_FALSE(track->activate()) << "a second activation changes nothing";
        EXPECT_TRUE(track->deactivate());
        EXPECT_FALSE(track->deactivate());
        EXPECT_EQ(track->getChannel(), nullptr);
        EXPECT_TRUE(root.activeTracks.empty());
    }
}

TEST_F(TrackTest, AnOwnedChannelKeepsItsSettingsAcrossDeactivation) {
    FSharedHolder<MTrack> track(new MTrack(&root, linkOf(PDeviceLink::kindDeviceNumber, "Mixer", 3)));
    track->setNumber(5);
    ASSERT_TRUE(track->activate());
    GainChannel* first = mixer->lastMade;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mixer->requests, (std::vector<ChannelMaker::Request> { { 3, 5 } }));
    EXPECT_EQ(first->refreshes, 1) << "a new channel starts from its device's defaults";
    ASSERT_NE(track->getChannelState(), nullptr);
    EXPECT_EQ(track->getChannelState()->getLength(), 0);
    EXPECT_NE(track->getChannelState()->swap, 0) << "settings are kept big-endian";

    first->gain = 0x01020304;
    track->deactivate();
    EXPECT_EQ(mixer->released, 1);
    const char* bytes = track->getChannelState()->getData();
    ASSERT_EQ(track->getChannelState()->getLength(), 4);
    EXPECT_EQ(std::string(bytes, 4), std::string("\x01\x02\x03\x04", 4));

    track->activate();
    GainChannel* second = mixer->lastMade;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gain, 0x01020304);
    EXPECT_EQ(second->refreshes, 0) << "stored settings replace the defaults";
    track->setNumber(8);
    EXPECT_EQ(second->getTrackNumber(), 8);
    track->deactivate();
}

TEST_F(TrackTest, ARefusedChannelKeepsTheStateForLater) {
    FSharedHolder<MTrack> track(new MTrack(&root, linkOf(PDeviceLink::kindDeviceNumber, "Mixer", 1)));
    track->activate();
    mixer->lastMade->gain = 42;
    track->deactivate();
    mixer->refuseChannels = true;
    track->activate();
    EXPECT_EQ(track->getChannel(), nullptr);
    track->deactivate();
    mixer->refuseChannels = false;
    track->activate();
    EXPECT_EQ(mixer->lastMade->gain, 42);
    track->deactivate();
}

TEST_F(TrackTest, OwnedChannelSettingsSurviveSavingWhileInactive) {
    FSharedHolder<MTrack> track(new MTrack(&root, linkOf(PDeviceLink::kindDeviceNumber, "Mixer", 6)));
    track->activate();
    mixer->lastMade->gain = 77;
    track->deactivate();

    FSharedHolder<FMemoryStream> stream = store(*track);
    FSharedHolder<MTrack> loaded = load(stream.get());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getLink().kind, PDeviceLink::kindDeviceNumber);
    EXPECT_EQ(loaded->getLink().number, 6);
    EXPECT_EQ(loaded->getLink().name, "Mixer");
    EXPECT_FALSE(loaded->isActive());
    loaded->activate();
    EXPECT_EQ(mixer->lastMade->gain, 77);

    mixer->lastMade->gain = 91;
    FSharedHolder<FMemoryStream> whileActive = store(*loaded);
    loaded->deactivate();
    FSharedHolder<MTrack> again = load(whileActive.get());
    again->activate();
    EXPECT_EQ(mixer->lastMade->gain, 91) << "an active track saves its channel's current settings";
    again->deactivate();
}

TEST_F(TrackTest, StoredFormsComeBackPerKind) {
    const PDeviceLink links[] = {
        linkOf(PDeviceLink::kindDevice, "Synth", 70000),   linkOf(PDeviceLink::kindNone, nullptr),
        linkOf(PDeviceLink::kindPort, "Mixer", 1, "In 3"), linkOf(PDeviceLink::kindChannel, "Mixer", 2),
        linkOf(PDeviceLink::kindDeviceNumber, "Mixer", 9),
    };
    for (const PDeviceLink& link : links) {
        SCOPED_TRACE(link.kind);
        MTrack track(&root, link);
        FSharedHolder<MTrack> loaded = load(store(track).get());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->getLink().kind, link.kind);
        EXPECT_EQ(loaded->getLink().number, link.number);
        EXPECT_EQ(loaded->getLink().name, link.name);
        EXPECT_EQ(loaded->getLink().secondName, link.kind == PDeviceLink::kindPort ? link.secondName : CmText());
        EXPECT_EQ(loaded->getChannelState(), nullptr) << "a track never activated holds no settings";
    }
}

TEST_F(TrackTest, AChannelBlockLongerThanTheStreamFailsTheRead) {
    FSharedHolder<MTrack> track(new MTrack(&root, linkOf(PDeviceLink::kindDeviceNumber, "Mixer", 6)));
    track->activate();
    mixer->lastMade->gain = 5;
    track->deactivate();
    FSharedHolder<FMemoryStream> stream = store(*track);
    // Cut the last settings byte: the block now claims more than remains.
    FMemoryStream cut(stream->getData(), stream->getLength() - 1);
    EXPECT_FALSE(load(&cut));
}

TEST_F(TrackTest, PortLinksAskTheStudioForAConnection) {
    auto* console = new PDevice("Console");
    auto* input = new TrackAwareInput(console, "In 3");
    console->addInput(input, true);
    studio.addDevice(console, 0);
    console->release();

    FSharedHolder<PortTrack> track(new PortTrack(&root, linkOf(PDeviceLink::kindPort, "Console", 0, "In 3")));
    track->activate();
    EXPECT_TRUE(input->isConnectedTo(track->output.get()));
    EXPECT_EQ(studio.getPendingConnectionCount(), 1);
    track->deactivate();
    EXPECT_FALSE(input->isConnectedTo(track->output.get()));
    EXPECT_EQ(studio.getPendingConnectionCount(), 0);
}

TEST_F(TrackTest, AChannelIsWiredToTheTracksPorts) {
    FSharedHolder<PortTrack> track(new PortTrack(&root, linkOf(PDeviceLink::kindDeviceNumber, "Mixer", 0)));
    track->activate();
    auto* channel = mixer->lastMade;
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->input->isConnectedTo(track->output.get()));
    EXPECT_EQ(channel->input->usingTrack, track.get());
    track->deactivate();
    EXPECT_EQ(track->output->getConnectionCount(), 0);
}

TEST_F(TrackTest, TheQueueKeepsEventsInTimeOrder) {
    MTrack track(&root, linkOf(PDeviceLink::kindNone, nullptr));
    for (double start : { 2.0, 0.5, 1.0 }) {
        auto* event = new PEvent;
        event->setStart(start);
        track.queueEvent(event);
        event->release();
    }
    std::vector<double> starts;
    for (PEvent* event = track.getQueue().firstEvent(); event; event = static_cast<PEvent*>(event->getNext()))
        starts.push_back(event->getStart());
    EXPECT_EQ(starts, (std::vector<double> { 0.5, 1.0, 2.0 }));
    track.resetQueue();
    EXPECT_EQ(track.getQueue().getCount(), 0);
}

TEST_F(TrackTest, ThePlayRangeTestFollowsTheTransport) {
    TGTransport transport;
    transport.setPlayMode(TGTransport::offlinePlayMode);
    transport.locate(TTime(TTimeDomain::secondsDomain, 5.0));
    PortTrack track(&root, linkOf(PDeviceLink::kindNone, nullptr));
    auto seconds = [](double value) { return TTime(TTimeDomain::secondsDomain, value); };
    struct Case {
        const char* what;
        double start;
        double end;
        bool ignorable;
        int reschedules;
    };
    const Case straight[] = {
        { "ends exactly at the position", 1.0, 5.0, true, 0 },
        { "starts exactly at the position", 5.0, 6.0, false, 0 },
        { "ahead of the position", 7.0, 9.0, false, 0 },
        { "across the position", 4.0, 6.0, true, 1 },
    };
    for (const Case& test : straight) {
        SCOPED_TRACE(test.what);
        track.reschedules = 0;
        EXPECT_EQ(track.testPlayRange(seconds(test.start), seconds(test.end)), test.ignorable);
        EXPECT_EQ(track.reschedules, test.reschedules);
    }

    transport.setLocators(seconds(2.0), seconds(8.0));
    transport.setCycle(true);
    transport.locate(seconds(6.0));
    ASSERT_TRUE(transport.isCycleActive());
    const Case cycling[] = {
        { "after the right locator", 8.5, 9.0, true, 0 },
        { "before the left locator and the position", 0.5, 1.5, true, 0 },
        { "inside the cycle", 3.0, 4.0, true, 1 },
    };
    for (const Case& test : cycling) {
        SCOPED_TRACE(test.what);
        track.reschedules = 0;
        EXPECT_EQ(track.testPlayRange(seconds(test.start), seconds(test.end)), test.ignorable);
        EXPECT_EQ(track.reschedules, test.reschedules);
    }
}

}  // namespace
