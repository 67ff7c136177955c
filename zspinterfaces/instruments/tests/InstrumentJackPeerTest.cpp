// A MIDI track playing a part through the instrument device into the sine fixture, on the
// engine driven by a JACK dummy server: the MIDI player walks the song as the transport's
// callback does, and jack_capture hears each note begin on the very sample it was placed
// at, all of them the same latency late.

#include "PluginTestSupport.h"

#include "aoperator/AOperatorGraph.h"
#include "collect/FSharedHolder.h"
#include "engine/MContext.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiPlayer.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackCaptureProgram.h"
#include "testsupport/engine/JackServer.h"
#include "transport/TGTransport.h"
#include "transport/TTimeDomain.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AHostGraphClient.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/instruments/ZSPSynthDevice.h"
#include "zspinterfaces/instruments/ZSPSynthInput.h"
#include "zspinterfaces/instruments/ZspSynthSlots.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace zsp::test {

namespace {

class CaptureMixer : public ZSPMixerDevice {
private:
    void showAlert(const char*) override { }
};

// Frames of one channel of an interleaved stereo recording where sound begins after at
// least `gap` silent frames.
std::vector<std::int64_t> onsets(const std::vector<float>& stereo, int channel, std::int64_t gap) {
    std::vector<std::int64_t> found;
    std::int64_t lastLoud = -gap - 1;
    for (std::size_t i = channel; i < stereo.size(); i += 2) {
        const auto frame = static_cast<std::int64_t>(i / 2);
        if (std::fabs(stereo[i]) <= 0.001f) continue;
        if (frame - lastLoud > gap) found.push_back(frame);
        lastLoud = frame;
    }
    return found;
}

}  // namespace

TEST(InstrumentJackPeer, TheSineInstrumentsNotesBeginAtTheirSamplesInTheCapture) {
    testsupport::JackServer server;
    ASSERT_TRUE(server.running()) << "jackd did not start";
    testsupport::TemporaryFolder folder;
    PluginFolder plugins;
    plugins.add({ "Sine" });
    ManagerSession manager;
    TGTransport transport;
    // Offline the program's clock is song time, so a note's start is its sample / rate.
    transport.setPlayMode(TGTransport::offlinePlayMode);
    ASSERT_EQ(VE_setQORNDriver(("JACK/" + server.name()).c_str(), 0), 1);
    VE_OpenBlock block;
    block.channels = 2;
    ASSERT_EQ(VE_open(&block), 1) << VE_getQORNError();
    createHostBusses();
    AMixerHostLink::startUp();
    auto* mixer = new CaptureMixer;
    std::vector<float> recorded;
    const std::vector<std::int64_t> noteSamples { 24000, 48000 + 101, 96000 + 7 };
    {
        ZspSynthSlots slots;
        AHostGraphClient client;
        manager->setGraph(&client);
        buildOperatorGraph();
        FSharedHolder<ZSPSynthDevice> device(new ZSPSynthDevice);
        ZSPSynthDevice::setGlobal(device.get());
        device->activate();
        ASSERT_EQ(mixer->installEffect(ZSPHostLink::instrumentEffectKind, -1, 0, manager.index("Sine")), 1);
        ANEffect* sine = manager->getInstrumentEffect(0);
        ASSERT_NE(sine, nullptr);
        ASSERT_EQ(sine->setActive(true), 1);
        ZSPSynthInput* input = device->findInput(sine);
        ASSERT_NE(input, nullptr);
        device->getTransportListener().start();
        // The song: one MIDI track whose part holds the notes, its output on the
        // instrument. It keeps the play focus until the capture ended: taking it away
        // stops the transport, and the device drops what it holds.
        {
            MMidiPlayer player;
            MProject project;
            FSharedHolder<MRoot> root(new MRoot("Song"));
            root->setLength(100.0);
            FSharedHolder<MContext> rootContext(new MContext(root.get()));
            auto* track = new MMidiTrack();
            auto* trackEvent = new MMidiTrackEvent("Keys", track);
            trackEvent->setLength(100.0);
            static_cast<MListNode*>(root->getNode())->insertEvent(trackEvent);
            auto* part = new MMidiPartEvent("Part", TTimeDomain::secondsDomain);
            part->setLength(10.0);
            static_cast<MListNode*>(trackEvent->getNode())->insertEvent(part);
            for (std::int64_t sample : noteSamples) {
                auto* note = new MMidiNote();
                note->setStart((static_cast<double>(sample) + 0.25) / server.sampleRate());
                note->setLength(0.1);
                note->setData1(69);
                note->setData2(100);
                static_cast<MListNode*>(part->getNode())->insertEvent(note);
            }
            ASSERT_TRUE(track->getOutputPort()->connect(input));
            project.setPlayFocus(nullptr, rootContext.get(), root.get());
            track->activate();
            player.start();
            for (double now = 0.0; now <= 3.0; now += MMidiPlayer::interval)
                player.advanceTo(now + MMidiPlayer::lookAhead);
            EXPECT_TRUE(device->isRunning());
            const std::string path = folder.file("notes.wav");
            {
                testsupport::JackCaptureProgram capture(path, 4);
                ASSERT_TRUE(capture.started());
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                VE_posit(0);
                VE_startAt(VE_getNanoSeconds() + 300e6);
                EXPECT_TRUE(testsupport::waitUntil([] { return VE_getPosition() >= 96000 + 24000; },
                                                   std::chrono::seconds(30), std::chrono::milliseconds(10)));
                VE_stop();
                capture.finish(std::chrono::seconds(30));
            }
            const std::string raw = testsupport::runCommand("sox '" + path + "' -t raw -e float -b 32 -");
            recorded.resize(raw.size() / 4);
            std::memcpy(recorded.data(), raw.data(), recorded.size() * 4);
            // Disconnected first: a track that stops ends its notes at once.
            track->getOutputPort()->disconnectAll();
            track->deactivate();
            project.setPlayFocus(nullptr, nullptr, nullptr);
        }

        device->getTransportListener().stop();
        device->deactivate();
        manager->removeAllEffects(true);
        manager->setGraph(nullptr);
        destroyOperatorGraph();
    }
    mixer->release();
    AMixerHostLink::shutDown();
    deleteHostBusses();
    VE_close();

    // Each note lasts 0.1 s and the next begins far later.
    const std::vector<std::int64_t> heard = onsets(recorded, 0, 4800);
    ASSERT_EQ(heard.size(), noteSamples.size()) << "in " << recorded.size() / 2 << " frames";
    for (std::size_t i = 1; i < heard.size(); ++i)
        EXPECT_EQ(heard[i] - heard[0], noteSamples[i] - noteSamples[0]) << "note " << i;
    EXPECT_EQ(onsets(recorded, 1, 4800), heard) << "both sides of the pair";
}

}  // namespace zsp::test
