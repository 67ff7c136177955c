// The deck fixture of the playback peer tests: a jackd with the dummy backend, the studio
// audio device on it, a transport and a project whose root the audio player plays.

#pragma once

#include "audio/MAudioEvent.h"
#include "audio/MAudioOutput.h"
#include "audio/MAudioPlayer.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MRecordSettings.h"
#include "audio/PAudioClipPreview.h"
#include "audio/tests/ClipFixtures.h"
#include "audiofile/AudioCluster.h"
#include "automation/MAutoListNode.h"
#include "automation/MAutoReduction.h"
#include "automation/MAutomationPlayer.h"
#include "automation/MAutomationTrack.h"
#include "automation/MAutomationTrackEvent.h"
#include "automation/MParamEvent.h"
#include "collect/CmString.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"
#include "devices/PDeviceDescription.h"
#include "devices/PDeviceLink.h"
#include "devices/PInput.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "engine/MContext.h"
#include "engine/MDataNode.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "gui/values/UValue.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SoxSamples.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackCapture.h"
#include "testsupport/engine/JackFeed.h"
#include "testsupport/engine/JackMetronome.h"
#include "testsupport/engine/JackServer.h"
#include "transport/TGTransport.h"
#include "transport/TRecordListener.h"
#include "transport/TRefClock.h"
#include "transport/TTimeDomain.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPGainTable.h"
#include "zspmixer/ZSPInputPorts.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMonitorState.h"
#include "zspmixer/ZSPPreviewer.h"
#include "zspmixer/ZSPRecordState.h"
#include "zspmixer/ZSPVolumeScale.h"
#include "zspmixer/ZSPVolumeValue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>

namespace {

using testsupport::JackCapture;
using testsupport::JackServer;

constexpr double eventStart { 0.5 };
// The same file again, a tenth of a second after the first ends.
constexpr double secondStart { 1.0 };

class FedDeck : public ZSPDeck {
public:
    std::vector<std::string> alerts;

protected:
    void showAlert(const char* text) override { alerts.emplace_back(text); }
};

std::size_t firstSound(const std::vector<float>& samples) {
    return std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0.0f; }) - samples.begin();
}

class DeckPlaybackPeerTest : public ClipFixture {
protected:
    void SetUp() override {
        // The start-up hooks may have made the program's deck: the deck of the test takes its place.
        ClipFixture::SetUp();
        ZSPDeck::shutDown();
        deck = new FedDeck;
        ASSERT_EQ(ZSPDeck::global(), deck);
        ASSERT_TRUE(server.running()) << "jackd did not start";
        if (!MAudioPlayer::get()) MAudioPlayer::startUp();
        ZSPMixerDevice::startUp();
        ZSPGainTable::instance().setPanMode(ZSPGainTable::panZero);
        studio.writeObjectSetting(ZSPDeck::deviceName, ZSPDeck::driverKey,
                                  new CmString(("JACK/" + server.name()).c_str()));
        studio.addDevice(deck, PDeviceDescription::fixedFlag);
        root->setSampleRate(static_cast<float>(JackServer::rate));
        project.setPlayFocus(nullptr, rootContext.get(), root.get());
    }
    void TearDown() override {
        transport.stop();
        transport.waitForCommands();
        if (trackFolder) trackFolder->deactivate();
        project.setPlayFocus(nullptr, nullptr, nullptr);
        transport.closeClock();
        if (deck) {
            deck->deactivate();
            deck->release();
        }
        ZSPRecordState::instance().setPorts(nullptr);
        ZSPMonitorState::instance().setPorts(nullptr);
        ZSPMixerDevice::shutDown();
        ZSPGainTable::instance().setPanMode(ZSPGainTable::defaultPanMode);
    }

    // Without a clip the track is empty.
    MAudioTrackFolder* addTrack(PAudioClip* clip, std::initializer_list<double> starts = { eventStart, secondStart }) {
        PDeviceLink link;
        link.kind = PDeviceLink::kindDeviceNumber;
        link.name = ZSPDeck::deviceName;
        link.number = 1;
        auto* made = new MAudioTrackFolder(root.get(), link, "Track");
        static_cast<MListNode*>(root->getNode())->insertEvent(made);
        for (double start : starts) {
            if (!clip) break;
            auto* event = new MAudioEvent(clip);
            event->setStart(start);
            event->setLength(static_cast<double>(clip->getAudioCluster()->getLength()));
            static_cast<MListNode*>(made->getAudioTrackEvent()->getNode())->insertEvent(event);
        }
        return made;
    }
    // The track through its stored form, as saving and reopening the project takes it: the
    // reopened track replaces it in the project and plays. A plain archive leaves the clips
    // to the pool, so the events get theirs back as the pool gives them on opening.
    MAudioTrackFolder* reopen(MAudioTrackFolder* folder, PAudioClip* clip) {
        FSharedHolder<FMemoryStream> stream(new FMemoryStream);
        FStreamArchive writer(stream.get(), true);
        EXPECT_TRUE(writer.writeObject(folder, false));
        folder->deactivate();
        static_cast<MListNode*>(root->getNode())->removeEvent(folder);
        folder->release();
        stream->rewind();
        FStreamArchive reader(stream.get(), false);
        CmObject* read = reader.readObject("MAudioTrackFolder", false);
        if (read == nullptr) return nullptr;
        auto* back = static_cast<MAudioTrackFolder*>(read);
        const MDataNode* events = back->getAudioTrackEvent()->getNode();
        for (int i = 0; i < events->getEventCount(); ++i)
            if (auto* event = dynamic_cast<MAudioEvent*>(events->getEventAt(i))) event->setClip(clip);
        static_cast<MListNode*>(root->getNode())->insertEvent(back);
        back->activate();
        return back;
    }
    std::vector<float> samplesOf(PAudioClip* clip) {
        AudioCluster* cluster = clip->getAudioCluster();
        std::vector<std::int16_t> frames(static_cast<std::size_t>(cluster->getLength()));
        EXPECT_TRUE(cluster->open(AudioStream::openRead));
        cluster->seek(0);
        cluster->readFrames(cluster->getLength(), frames.data());
        cluster->close();
        std::vector<float> samples;
        for (std::int16_t frame : frames) samples.push_back(frame / 32768.0f);
        return samples;
    }

    // The engine runs ahead of what the server has passed on to the capture, the more so on
    // a busy machine: waits until the capture holds the span from its first sound on.
    static bool heardFor(const JackCapture& capture, double seconds) {
        const auto span = static_cast<std::size_t>(seconds * JackServer::rate);
        return testsupport::waitUntil(
            [&] {
                const std::vector<float> got = capture.samples();
                const std::size_t at = firstSound(got);
                return at < got.size() && got.size() >= at + span;
            },
            std::chrono::seconds(30), std::chrono::milliseconds(10));
    }

    // The start-up hooks run before the test's studio exists, so a deck they make is no
    // device of it.
    const bool hooksRun { (registerAudioHandlers(), true) };
    // Where the deck makes its record files; it outlives the deck's activation.
    FNFileSystem files;
    JackServer server;
    PStudio studio;
    TGTransport transport;
    MProject project;
    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    FedDeck* deck { nullptr };
    MAudioTrackFolder* trackFolder { nullptr };
};

}  // namespace
