// The metronome and the MMC master of the real program, heard by a JACK MIDI client of the
// test on a server of the test's own. The settings the program starts with send the
// metronome's clicks and the MMC master's commands to the client, and a saved project's MIDI
// track sends a note at the song's start to it too: the frame the song starts on.
// Metronome On, chosen while the transport stands at the start, clicks the first bar's
// downbeat with the song's first note on the first Play. With Sync Online and the MMC master
// as machine control, Start sends Deferred Play and Stop sends Stop, from the Transport menu
// and from Space alike.

#include "app/tests/AudioRoadTest.h"
#include "app/tests/HeadlessProgram.h"
#include "app/tests/TransportPanelPlace.h"
#include "collect/CmString.h"
#include "collect/FSharedHolder.h"
#include "devices/PDeviceLink.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PJackMidiDevice.h"
#include "midi/PMidiDevice.h"
#include "platform/registry/RegistryFileBackend.h"
#include "platform/registry/RegistryStore.h"
#include "project/PArrangement.h"
#include "storage/FDefaultPool.h"
#include "storage/FNPath.h"
#include "sync/PMmcMaster.h"
#include "sync/TMetronome.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/engine/JackMidiPeer.h"
#include "testsupport/engine/JackServer.h"
#include "transport/TransportDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using testsupport::contentsOf;
using testsupport::runCommand;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Message = testsupport::JackMidiPeer::Message;

class SyncDevicesPeerTest : public peer::AudioRoadTest {
protected:
    static constexpr int projectRate { 44100 };
    SyncDevicesPeerTest() : AudioRoadTest(projectRate) { }

    void SetUp() override {
        AudioRoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                logger.emplace("tvxlogger");
                return logger->ready();
            },
            std::chrono::seconds(30), std::chrono::milliseconds(200)))
            << "the logger joins the server";
    }

    static constexpr int startPitch { 72 };
    static constexpr int noteOn { 0x90 };
    // The metronome's click: a note on channel 10, the first beat of a bar louder.
    static constexpr int clickStatus { 0x99 };
    static constexpr int downbeatVelocity { 100 };
    // A beat at the 120 BPM of a new project.
    static constexpr double beatSeconds { 0.5 };

    // A MIDI track sending to the logger: a note at the start and one a second later.
    bool makeProject() {
        peer::HeadlessProgram program(projects);
        PArrangement* document = program->newProject(nullptr);
        if (!document) return false;
        MRoot* root = document->getRoot();
        PDeviceLink toLogger;
        toLogger.kind = PDeviceLink::kindPort;
        toLogger.name = PJackMidiDevice::interfaceName;
        toLogger.secondName = logger->inputPort().c_str();
        auto* keys = new MMidiTrackEvent("Keys", new MMidiTrack(root, toLogger));
        keys->setLength(root->getLength());
        static_cast<MListNode*>(root->getNode())->insertEvent(keys);
        auto* part = new MMidiPartEvent("Start", TTimeDomain());
        part->setStart(0.0);
        part->setLength(4.0);
        static_cast<MListNode*>(keys->getNode())->insertEvent(part);
        for (double at : { 0.0, 1.0 }) {
            auto* note = new MMidiNote();
            note->setStart(at);
            note->setLength(0.25);
            note->setData1(startPitch);
            note->setData2(90);
            static_cast<MListNode*>(part->getNode())->insertEvent(note);
        }
        FSharedHolder<FNPath> path(new FNPath(file.c_str(), FNPath::fileKind));
        return program->saveDocument(document, path.get());
    }

    // Writes the settings the program reads at its start where it keeps them (the config
    // home of the test, which the program shares), from a child process, so that this
    // process keeps its own store.
    static bool storeSettings(const std::function<void(FDefaultPool&)>& write) {
        return testsupport::runInChild([&] {
                   RegistryStore::install(std::make_unique<RegistryStore>(
                       std::make_unique<RegistryFileBackend>(RegistryFileBackend::defaultFolder())));
                   FDefaultPool* pool = FDefaultPool::getGlobal();
                   pool->clear();
                   pool->open(FDefaultPool::programStoreName, "Tarvex", FDefaultPool::programVersion);
                   pool->restoreAutoSavers();
                   write(*pool);
                   return pool->saveAll() ? 0 : 1;
               }) == 0;
    }
    // The device's MIDI output goes to the logger.
    void outputToLogger(FDefaultPool& pool, const char* device) const {
        pool.setObject(device, PMidiDevice::outputDeviceKey, new CmString(PJackMidiDevice::interfaceName));
        pool.setObject(device, PMidiDevice::outputPortKey, new CmString(logger->inputPort().c_str()));
    }

    // What reached the logger until the condition holds of it (or the wait ends).
    void hearUntil(const std::function<bool()>& enough) {
        peer::waitUntil([&] {
            for (auto& message : logger->received()) heard.push_back(std::move(message));
            return enough();
        });
    }
    std::vector<Message> matching(const std::function<bool(const Bytes&)>& test) const {
        std::vector<Message> found;
        std::copy_if(heard.begin(), heard.end(), std::back_inserter(found),
                     [&](const Message& message) { return test(message.bytes); });
        return found;
    }
    static bool isClick(const Bytes& bytes) { return bytes.size() == 3 && bytes[0] == clickStatus && bytes[2] > 0; }
    static bool isStartNote(const Bytes& bytes) {
        return bytes.size() == 3 && (bytes[0] & 0xF0) == noteOn && bytes[1] == startPitch && bytes[2] > 0;
    }
    static bool isSysex(const Bytes& bytes) { return !bytes.empty() && bytes[0] == 0xF0; }
    std::vector<Bytes> sysexHeard() const {
        std::vector<Bytes> found;
        for (const Message& message : matching(isSysex)) found.push_back(message.bytes);
        return found;
    }
    // The command names of the MMC messages heard, in order.
    std::vector<std::string> mmcCommands() const {
        std::vector<std::string> names;
        for (const Bytes& bytes : sysexHeard()) {
            if (bytes == deferredPlay)
                names.emplace_back("play");
            else if (bytes == stopCommand)
                names.emplace_back("stop");
            else if (bytes.size() == 13 && bytes[4] == 0x44)
                names.emplace_back("locate");
            else
                names.emplace_back("other");
        }
        return names;
    }
    std::size_t countOf(const std::string& command) const {
        const std::vector<std::string> names = mmcCommands();
        return static_cast<std::size_t>(std::count(names.begin(), names.end(), command));
    }

    const Bytes deferredPlay { 0xF0, 0x7F, 0x7F, 0x06, 0x03, 0xF7 };
    const Bytes stopCommand { 0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7 };
    std::optional<testsupport::JackMidiPeer> logger;
    std::vector<Message> heard;
    const std::string projects { temporary.file("Projects") };
    const std::string file { projects + "/Sync.tpr" };
};

}  // namespace

TEST_F(SyncDevicesPeerTest, MetronomeOnChosenWhileStoppedAtTheStartClicksTheFirstDownbeatOnTheFirstPlay) {
    ASSERT_TRUE(makeProject());
    ASSERT_TRUE(storeSettings([&](FDefaultPool& pool) { outputToLogger(pool, TMetronome::deviceName); }));
    peer::Program program;
    int left = 0;
    int top = 0;
    startOnProject(program, file, left, top);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(choose({ "Transport", "Metronome On" }));
    runCommand("xdotool sleep 1");
    runCommand("xdotool key space");
    hearUntil([&] { return matching(isClick).size() >= 3 && !matching(isStartNote).empty(); });
    runCommand("xdotool key space sleep 1");
    const std::vector<Message> clicks = matching(isClick);
    const std::vector<Message> starts = matching(isStartNote);
    ASSERT_GE(clicks.size(), 3u) << contentsOf(errors);
    ASSERT_FALSE(starts.empty()) << contentsOf(errors);
    const long period = 2 * testsupport::JackServer::period;
    EXPECT_NEAR(static_cast<long>(clicks[0].frame), static_cast<long>(starts[0].frame), period)
        << "the first click sounds with the song's first note";
    EXPECT_EQ(clicks[0].bytes[2], downbeatVelocity) << "the first click is the bar's downbeat";
    EXPECT_NEAR(static_cast<long>(clicks[1].frame - clicks[0].frame), static_cast<long>(beatSeconds * projectRate),
                period)
        << "the second click a beat later";
    quit(program);
}

// The panel shows what the machine does: its status changes from "Offline" when Sync goes
// online, and its Stop switch goes off while the machine plays and on again at Stop. Return
// to Zero while the machine plays stops it, locates it to zero and plays it again.
TEST_F(SyncDevicesPeerTest, WithTheMmcMasterOnlineStartSendsDeferredPlayAndStopSendsStop) {
    ASSERT_TRUE(makeProject());
    ASSERT_TRUE(storeSettings([&](FDefaultPool& pool) {
        pool.setString(TransportDevice::defaultsSection, TransportDevice::machineControlKey, PMmcMaster::deviceName);
        outputToLogger(pool, PMmcMaster::deviceName);
    }));
    peer::Program program;
    int left = 0;
    int top = 0;
    startOnProject(program, file, left, top);
    if (HasFatalFailure()) return;
    peer::TransportPanelPlace panel;
    if (!panel.find()) {
        ASSERT_TRUE(choose({ "Transport", "Transport Panel" }));
    }
    ASSERT_TRUE(peer::waitUntil([&] { return panel.find(); })) << "the transport panel";
    ASSERT_TRUE(panel.chooseFormat("s")) << "the format menu's Seconds";
    runCommand("xdotool sleep 0.5");
    const std::vector<std::uint32_t> offline = panel.status(shot);
    const std::vector<std::uint32_t> stopped = panel.switchFace(shot, peer::TransportPanelPlace::stopButton);
    ASSERT_FALSE(offline.empty());

    ASSERT_TRUE(choose({ "Transport", "Sync Online" }));
    hearUntil([&] { return countOf("locate") >= 1; });
    EXPECT_EQ(mmcCommands(), std::vector<std::string>({ "locate" })) << "going online locates the machine";
    EXPECT_TRUE(peer::waitUntil([&] { return panel.status(shot) != offline; })) << "the status is no longer Offline";
    ASSERT_TRUE(
        panel.typeTime(peer::TransportPanelPlace::positionFieldX, peer::TransportPanelPlace::displayY, "00:00:05.000"));

    // From the menu.
    ASSERT_TRUE(choose({ "Transport", "Start" }));
    hearUntil([&] { return countOf("play") >= 1; });
    EXPECT_TRUE(peer::waitUntil([&] {
        return panel.switchFace(shot, peer::TransportPanelPlace::stopButton) != stopped;
    })) << "Stop goes off while the machine plays";
    ASSERT_TRUE(choose({ "Transport", "Stop" }));
    hearUntil([&] { return countOf("stop") >= 1; });
    EXPECT_TRUE(peer::waitUntil([&] {
        return panel.switchFace(shot, peer::TransportPanelPlace::stopButton) == stopped;
    })) << "and on again at Stop";
    // By Space, which starts and stops by turns.
    runCommand("xdotool sleep 0.5 key space");
    hearUntil([&] { return countOf("play") >= 2; });
    runCommand("xdotool sleep 0.5");
    ASSERT_TRUE(choose({ "Transport", "Return to Zero" }));
    hearUntil([&] { return countOf("play") >= 3; });
    runCommand("xdotool sleep 0.5 key space");
    hearUntil([&] { return countOf("stop") >= 3; });
    const std::vector<std::string> all = mmcCommands();
    std::vector<std::string> commands = all;
    // Stop returns the machine to where play began: a locate while it stands may follow.
    std::erase(commands, "locate");
    EXPECT_EQ(commands, std::vector<std::string>({ "play", "stop", "play", "stop", "play", "stop" }));
    const std::vector<Bytes> sent = sysexHeard();
    EXPECT_NE(std::find(sent.begin(), sent.end(), stopCommand), sent.end()) << "Stop is F0 7F 7F 06 01 F7";
    // The third play follows a locate to zero.
    std::size_t plays = 0;
    std::size_t third = 0;
    for (std::size_t index = 0; index < all.size() && plays < 3; ++index)
        if (all[index] == "play" && ++plays == 3) third = index;
    ASSERT_GE(third, 1u);
    ASSERT_EQ(all[third - 1], "locate") << "Return to Zero locates the machine before it plays again";
    const Bytes& locate = sent[third - 1];
    EXPECT_EQ(Bytes({ static_cast<std::uint8_t>(locate[7] & 0x1F), locate[8], locate[9], locate[10] }),
              Bytes({ 0, 0, 0, 0 }))
        << "to zero";

    ASSERT_TRUE(choose({ "Transport", "Sync Online" }));
    EXPECT_TRUE(peer::waitUntil([&] { return panel.status(shot) == offline; })) << "Offline again";
    quit(program);
}
