// "Dissolve Part" heard: a part split by channel or by pitch onto new tracks,
// the song played by the transport into the "JACK MIDI" interface of a jackd
// with the dummy backend, each new track into a surface script of its own
// (python3-mido on JACK) and the source track into a third. Every new track's
// notes arrive on one channel, or are of one pitch, and the muted source part
// sends no note at all.

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GSelection.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiPlayer.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PJackMidiDevice.h"
#include "midi/PMidiSetup.h"
#include "midi/editors/PMidiDissolveOptionsDialog.h"
#include "midi/editors/PMidiTrackView.h"
#include "platform/midi/JackMidiClient.h"
#include "testsupport/BackgroundProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackServer.h"
#include "testsupport/timeedit/TrackViewFixture.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// The surfaces: the source track's, then one per new track in the order of their keys.
constexpr std::array<const char*, 3> dissolveSurfaces { "tvxdissolve0", "tvxdissolve1", "tvxdissolve2" };
constexpr double dissolvePartLength { 2.0 };
constexpr int dissolveVolume { 7 };

int dissolveAnswer { PMidiDissolveOptionsDialog::channelChoice };

int answerDissolveOnce(bool, bool) {
    return dissolveAnswer;
}

// One message a surface heard, as mido read it.
struct DissolveHeard {
    std::string type;
    int channel { -1 };
    int number { -1 };
};

// mido's text of a message: its type, then "key=value" fields.
DissolveHeard dissolveHeardOf(const std::string& text) {
    DissolveHeard heard;
    std::istringstream fields(text);
    fields >> heard.type;
    for (std::string field; fields >> field;) {
        const auto equals = field.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = field.substr(0, equals);
        const std::string value = field.substr(equals + 1);
        if (key == "channel") heard.channel = std::stoi(value);
        if (key == "note" || key == "control") heard.number = std::stoi(value);
    }
    // A note-on of velocity 0 ends its note as a note-off does.
    if (heard.type == "note_on" && text.find(" velocity=0 ") != std::string::npos) heard.type = "note_off";
    return heard;
}

// The script's record: the bytes in hexadecimal, a tab, mido's text.
std::vector<DissolveHeard> dissolveRecordOf(const std::string& path) {
    std::vector<DissolveHeard> heard;
    std::istringstream lines(testsupport::contentsOf(path));
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos) heard.push_back(dissolveHeardOf(line.substr(tab + 1)));
    }
    return heard;
}

std::vector<DissolveHeard> dissolveOfType(const std::vector<DissolveHeard>& heard, const std::string& type) {
    std::vector<DissolveHeard> found;
    std::copy_if(heard.begin(), heard.end(), std::back_inserter(found),
                 [&](const DissolveHeard& message) { return message.type == type; });
    return found;
}

std::set<int> dissolveChannelsOf(const std::vector<DissolveHeard>& heard) {
    std::set<int> channels;
    for (const DissolveHeard& message : heard) channels.insert(message.channel);
    return channels;
}

std::set<int> dissolveNumbersOf(const std::vector<DissolveHeard>& heard) {
    std::set<int> numbers;
    for (const DissolveHeard& message : heard) numbers.insert(message.number);
    return numbers;
}

class MidiDissolveJackPeerTest : public TrackViewTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        TrackViewTest::SetUp();
        PMidiSetup::startUp();
        MMidiPlayer::startUp();
        PMidiTrackView::startUp();
        PMidiTrackView::setDissolveQuestion(&answerDissolveOnce);
        studio = std::make_unique<PStudio>();
        for (const char* name : dissolveSurfaces) startSurface(name);
        client = JackMidiClient::open();
        ASSERT_TRUE(client);
        ASSERT_TRUE(waitUntil(
            [&] {
                const std::vector<std::string> targets = client->listTargets();
                return std::all_of(dissolveSurfaces.begin(), dissolveSurfaces.end(), [&](const char* name) {
                    return std::find(targets.begin(), targets.end(), surfaceInput(name)) != targets.end();
                });
            },
            30s, 20ms));
        jack = new PJackMidiDevice(client);
        studio->addDevice(jack, PJackMidiDevice::studioFlags);
        jack->release();
        ASSERT_TRUE(jack->activate());
        for (std::size_t index = 0; index < dissolveSurfaces.size(); ++index) {
            ports[index] = portNamed(surfaceInput(dissolveSurfaces[index]));
            ASSERT_NE(ports[index], nullptr) << dissolveSurfaces[index];
        }
        keys = new MMidiTrackEvent("Keys", new MMidiTrack());
        keys->setLength(100.0);
        static_cast<MListNode*>(root->getNode())->insertEvent(keys);
        keys->getMidiTrack()->setOutput(ports[1]);
        part = new MMidiPartEvent("Part", TTimeDomain());
        part->setLength(dissolvePartLength);
        static_cast<MListNode*>(keys->getNode())->insertEvent(part);
        project.setPlayFocus(nullptr, list->getContext(), root.get());
    }
    void TearDown() override {
        if (transport) {
            transport->stop();
            transport->closeClock();
        }
        for (MMidiTrack* track : playing) track->deactivate();
        for (MMidiTrack* track : playing) track->getOutputPort()->disconnectAll();
        project.setPlayFocus(nullptr, nullptr, nullptr);
        if (jack) jack->deactivate();
        PMidiTrackView::setDissolveQuestion(nullptr);
        TrackViewTest::TearDown();
        studio.reset();
        for (auto& surface : surfaces) surface->stop();
        PMidiSetup::shutDown();
    }

    static std::string surfaceInput(const char* name) { return std::string(name) + "-in:in"; }
    std::string recordFile(std::size_t index) const {
        return folder.file(std::string(dissolveSurfaces[index]) + ".record");
    }
    void startSurface(const char* name) {
        const std::string ready = folder.file(std::string(name) + ".ready");
        const std::string record = folder.file(std::string(name) + ".record");
        const std::string log = folder.file(std::string(name) + ".log");
        surfaces.emplace_back(std::make_unique<testsupport::BackgroundProcess>(
            std::vector<std::string> { "/usr/bin/python3", TARVEX_SURFACE_SCRIPT, "--client", name, "--ready", ready,
                                       "--record", record, "--seconds", "120" },
            log));
        ASSERT_TRUE(surfaces.back()->started());
        ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(ready); }, 30s, 20ms))
            << testsupport::contentsOf(log);
    }
    PPort* portNamed(const std::string& name) const {
        for (int index = 0; index < jack->getNumInputs(); ++index)
            if (name == jack->getInput(index)->getNameText().getChars()) return jack->getInput(index);
        return nullptr;
    }
    void addNote(double start, int pitch, int channel) {
        auto* note = new MMidiNote();
        note->setStart(start);
        note->setLength(0.1);
        note->setData1(static_cast<std::uint8_t>(pitch));
        note->setData2(100);
        note->setChannel(channel);
        static_cast<MListNode*>(part->getNode())->insertEvent(note);
    }
    void addVolume(double start, int channel) {
        auto* controller = new MMidiController();
        controller->setStart(start);
        controller->setData1(static_cast<std::uint8_t>(dissolveVolume));
        controller->setData2(90);
        controller->setChannel(channel);
        static_cast<MListNode*>(part->getNode())->insertEvent(controller);
    }
    // The part dissolved as one undo step; the two new tracks after the source.
    void dissolve(int choice) {
        tracksChanged();
        list->getSelection()->add(part);
        dissolveAnswer = choice;
        FSharedHolder<GAction> action(new GAction("MIDI", "Dissolve Part"));
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        ASSERT_EQ(list->laneAt(0)->handleMessage(&message), 1);
        ASSERT_NE(action->getObjectAttribute("Command"), nullptr);
        root->getHistory()->perform(action.get());
        ASSERT_EQ(root->getNode()->getEventCount(), 3);
        ASSERT_TRUE(part->isMuted());
    }
    MMidiTrack* trackAt(int index) const {
        auto* event = dynamic_cast<MMidiTrackEvent*>(root->getNode()->getEventAt(index));
        return event ? event->getMidiTrack() : nullptr;
    }
    // The first new track keeps the source's output; the second and the source move to
    // surfaces of their own. The song plays until every surface heard its notes.
    void play(const std::array<int, 3>& noteOffs) {
        MMidiTrack* first = trackAt(1);
        MMidiTrack* second = trackAt(2);
        ASSERT_TRUE(first && second);
        keys->getMidiTrack()->setOutput(ports[0]);
        second->setOutput(ports[2]);
        for (MMidiTrack* track : { keys->getMidiTrack(), first, second }) {
            track->activate();
            playing.push_back(track);
        }
        ASSERT_TRUE(first->getOutputPort()->isConnectedTo(ports[1])) << "the new track plays where its source did";
        ASSERT_TRUE(second->getOutputPort()->isConnectedTo(ports[2]));
        ASSERT_TRUE(transport->openClock());
        transport->locate(TTime(TTimeDomain::secondsDomain, 0.0));
        transport->start();
        const bool heard = waitUntil(
            [&] {
                for (std::size_t index = 1; index < dissolveSurfaces.size(); ++index)
                    if (dissolveOfType(dissolveRecordOf(recordFile(index)), "note_off").size() <
                        std::size_t(noteOffs[index]))
                        return false;
                return transport->getPositionSeconds() > dissolvePartLength + 0.5;
            },
            60s, 20ms);
        transport->stop();
        ASSERT_TRUE(heard) << "source:\n"
                           << testsupport::contentsOf(recordFile(0)) << "first:\n"
                           << testsupport::contentsOf(recordFile(1)) << "second:\n"
                           << testsupport::contentsOf(recordFile(2));
        for (std::size_t index = 0; index < dissolveSurfaces.size(); ++index)
            heardBy[index] = dissolveRecordOf(recordFile(index));
    }

    testsupport::JackServer server;
    testsupport::TemporaryFolder folder;
    std::vector<std::unique_ptr<testsupport::BackgroundProcess>> surfaces;
    std::unique_ptr<PStudio> studio;
    std::shared_ptr<JackMidiClient> client;
    PJackMidiDevice* jack { nullptr };
    std::array<PPort*, 3> ports {};
    MProject project;
    MMidiTrackEvent* keys { nullptr };
    MMidiPartEvent* part { nullptr };
    std::vector<MMidiTrack*> playing;
    std::array<std::vector<DissolveHeard>, 3> heardBy;
};

}  // namespace

TEST_F(MidiDissolveJackPeerTest, EachTrackOfSeparatedChannelsPlaysOnItsChannel) {
    keys->getMidiTrack()->setMidiChannel(MMidiTrack::noChannel);
    addNote(0.50, 60, 0);
    addVolume(0.60, 1);
    addNote(0.75, 64, 1);
    addNote(1.00, 62, 0);
    addNote(1.25, 65, 1);
    dissolve(PMidiDissolveOptionsDialog::channelChoice);
    play({ 0, 2, 2 });

    EXPECT_TRUE(dissolveOfType(heardBy[0], "note_on").empty()) << "the muted source part";
    const struct {
        std::size_t surface;
        int channel;
        std::set<int> notes;
        std::size_t volumes;
    } expected[] { { 1, 0, { 60, 62 }, 0 }, { 2, 1, { 64, 65 }, 1 } };
    for (const auto& each : expected) {
        SCOPED_TRACE(dissolveSurfaces[each.surface]);
        const std::vector<DissolveHeard>& heard = heardBy[each.surface];
        const std::vector<DissolveHeard> on = dissolveOfType(heard, "note_on");
        ASSERT_EQ(on.size(), 2u);
        EXPECT_EQ(dissolveChannelsOf(on), std::set<int> { each.channel });
        EXPECT_EQ(dissolveChannelsOf(dissolveOfType(heard, "note_off")), std::set<int> { each.channel });
        EXPECT_EQ(dissolveNumbersOf(on), each.notes);
        std::vector<DissolveHeard> volumes = dissolveOfType(heard, "control_change");
        std::erase_if(volumes, [](const DissolveHeard& message) { return message.number != dissolveVolume; });
        EXPECT_EQ(volumes.size(), each.volumes) << "the controller goes with its channel";
        if (!volumes.empty()) {
            EXPECT_EQ(volumes.front().channel, each.channel);
        }
    }
}

TEST_F(MidiDissolveJackPeerTest, EachTrackOfSeparatedPitchesPlaysOnePitchWithThePartsControllers) {
    constexpr int trackChannel { 4 };
    keys->getMidiTrack()->setMidiChannel(trackChannel);
    addNote(0.50, 60, 0);
    addVolume(0.60, 0);
    addNote(0.75, 64, 1);
    addNote(1.00, 60, 1);
    dissolve(PMidiDissolveOptionsDialog::pitchChoice);
    play({ 0, 2, 1 });

    EXPECT_TRUE(dissolveOfType(heardBy[0], "note_on").empty()) << "the muted source part";
    const struct {
        std::size_t surface;
        int pitch;
        std::size_t notes;
    } expected[] { { 1, 60, 2 }, { 2, 64, 1 } };
    for (const auto& each : expected) {
        SCOPED_TRACE(dissolveSurfaces[each.surface]);
        const std::vector<DissolveHeard>& heard = heardBy[each.surface];
        const std::vector<DissolveHeard> on = dissolveOfType(heard, "note_on");
        ASSERT_EQ(on.size(), each.notes);
        EXPECT_EQ(dissolveNumbersOf(on), std::set<int> { each.pitch });
        EXPECT_EQ(dissolveNumbersOf(dissolveOfType(heard, "note_off")), std::set<int> { each.pitch });
        EXPECT_EQ(dissolveChannelsOf(on), std::set<int> { trackChannel }) << "the source track's channel";
        std::vector<DissolveHeard> volumes = dissolveOfType(heard, "control_change");
        std::erase_if(volumes, [](const DissolveHeard& message) { return message.number != dissolveVolume; });
        EXPECT_EQ(volumes.size(), 1u) << "every new track has the part's controllers";
    }
}
