// The key editor end to end on real windows: the SDL backend on an Xvfb server
// of the suite's own, driven by xdotool as a user would. A double click on a
// MIDI part opens its editor, the draw tool draws four notes, the select tool
// drags one off the grid, Transpose +12 runs through its dialog and Quantize
// 1/16 puts the dragged note back on the grid; undo and redo go through the
// editor. Playing the song sends the notes through the loopback backend, and
// python3-mido decodes the bytes sent, each at its edited time.

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GSelectTool.h"
#include "graphed/GToolGroup.h"
#include "gui/application/UController.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindowPlane.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiPlayer.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/MQuantizePresetValue.h"
#include "midi/MQuantizePresets.h"
#include "midi/PLoopbackMidiInterface.h"
#include "midi/PMidiDriverOutSocket.h"
#include "midi/PMidiFunctionDialog.h"
#include "midi/PMidiSetup.h"
#include "midi/PMidiTransposeCommand.h"
#include "midi/editors/PMidiEditor.h"
#include "midi/editors/PMidiTrackView.h"
#include "midi/editors/PMidiViewer.h"
#include "midi/editors/tests/EditorTestValues.h"
#include "platform/midi/MidiLoopbackOutput.h"
#include "program/PComponentRegistry.h"
#include "program/PPresetList.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/SdlScreenFixture.h"
#include "timeedit/PTimeEditor.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackViewList.h"
#include "transport/TGTransport.h"
#include "transport/TransportDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using testsupport::runCommand;

namespace {

constexpr double songSeconds { 20.0 };
constexpr double partSeconds { 8.0 };
constexpr double tolerance { 0.002 };
// The output thread's wake-up on a loaded machine, with the sanitizers: a few of the
// scheduler's slices while every core runs a test (the due stamp above carries the timing).
constexpr double sendingLatency { 0.050 };
constexpr const char* python { "/usr/bin/python3" };

// Each message as mido reads its bytes, with the seconds it was due at and sent at.
constexpr const char* decoder { R"(import sys, mido
for line in open(sys.argv[1]):
    fields = line.split()
    message = mido.Message.from_bytes([int(byte, 16) for byte in fields[2:]])
    if message.type == 'note_on' and message.velocity == 0:
        message = mido.Message('note_off', note=message.note, channel=message.channel)
    if message.type in ('note_on', 'note_off'):
        print(message.type, message.note, fields[0], fields[1])
)" };

struct Heard {
    std::string type;
    int note { 0 };
    double due { 0.0 };
    double sent { 0.0 };
};

std::vector<Heard> midoDecode(const std::vector<MidiLoopbackOutput::SentMessage>& sent) {
    testsupport::TemporaryFolder folder;
    std::ostringstream lines;
    lines.precision(17);
    for (const auto& message : sent) {
        lines << message.dueTime << ' ' << message.sentTime;
        for (std::uint8_t byte : message.bytes) lines << ' ' << std::hex << int(byte) << std::dec;
        lines << '\n';
    }
    testsupport::writeFile(folder.file("wire.txt"), lines.str());
    testsupport::writeFile(folder.file("decode.py"), decoder);
    std::istringstream output(
        runCommand(std::string(python) + " " + folder.file("decode.py") + " " + folder.file("wire.txt")));
    std::vector<Heard> heard;
    for (Heard each; output >> each.type >> each.note >> each.due >> each.sent;) heard.push_back(each);
    return heard;
}

std::string screenshot(const std::string& name) {
    return runCommand("import -window root " + name + " 2>&1");
}

UPoint centreOnScreen(const UView* view) {
    UPoint point(view->getWidth() / 2, view->getHeight() / 2);
    view->localToScreen(point);
    return point;
}

// Clicks the settings dialog's OK button with xdotool once the dialog is in front.
class DialogOkClicker : public CmObject {
public:
    explicit DialogOkClicker(UController* controller) : controller(controller) {
        timer = controller->createTimer(this, 0, 50);
    }
    ~DialogOkClicker() override {
        controller->destroyTimer(timer);
        if (click.valid()) click.wait();
    }
    int handleMessage(FMessage*) override {
        UWindow* front = UDesktop::get()->getModalPlane()->getFrontWindow();
        if (clicked || !front) return 1;
        for (UView* view = front->getFirstSubview(); view; view = front->getNextSubview(view)) {
            auto* control = dynamic_cast<UControl*>(view);
            if (!control || !control->getValueObject() ||
                control->getValueObject()->getTag() != PMidiFunctionDialog::okTag)
                continue;
            clicked = true;
            const std::string command =
                "xdotool sleep 0.3 mousemove " + editortest::xy(centreOnScreen(control)) + " sleep 0.2 click 1";
            click = std::async(std::launch::async, [command] { return runCommand(command); });
        }
        return 1;
    }
    bool hasClicked() const { return clicked; }

private:
    UController* controller { nullptr };
    UTimer* timer { nullptr };
    std::future<std::string> click;
    bool clicked { false };
};

class KeyEditorPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        PMidiSetup::startUp();
        // The start-up hooks ran for the process's first screen suite, whose end removed the player.
        MMidiPlayer::startUp();
        studio = std::make_unique<PStudio>();
        registry = std::make_unique<PComponentRegistry>();
        PMidiTrackView::startUp();
        PMidiEditor::startUp();
        root.reset(new MRoot("Song"));
        root->setLength(songSeconds);
        track->retain();
        keys = new MMidiTrackEvent("Keys", track.get());
        keys->setLength(songSeconds);
        static_cast<MListNode*>(root->getNode())->insertEvent(keys);
        part = new MMidiPartEvent("Riff", TTimeDomain());
        part->setLength(partSeconds);
        static_cast<MListNode*>(keys->getNode())->insertEvent(part);
        rootContext.reset(new MEditContext(root.get()));
        // As an open project's: changes reach the views. The studio's devices
        // are set up for it first, so the loopback comes after.
        loopback = new PLoopbackMidiInterface(1, 1);
        studio->addDevice(loopback, 0);
        loopback->release();
        socket = loopback->getOutSocket(0);
        track->getOutputPort()->connect(socket);
        socket->activate();
        loopback->activate();
        project.setPlayFocus(nullptr, rootContext.get(), root.get());
        transport = std::make_unique<TGTransport>();
        device = new TransportDevice;
        project.setActiveRoot(root.get());
        openArrangement();
    }
    void TearDown() override {
        if (transport) {
            transport->stop();
            transport->closeClock();
        }
        SdlScreenFixture::TearDown();
        track->deactivate();
        project.setPlayFocus(nullptr, nullptr, nullptr);
        project.removeRoot(root.get());
        track->getOutputPort()->disconnectAll();
        loopback->deactivate();
        rootContext.reset();
        root.reset();
        registry.reset();
        if (device) device->release();
        transport.reset();
        studio.reset();
        PMidiSetup::shutDown();
    }
    void openArrangement() {
        arrange = new PTimeEditor(URect(20, 20, 580, 160), 0);
        arrange->setTitle("Arrangement Peer");
        arrange->setSize(UPoint(560, 140));
        arrange->createTimeScale(URect(10, 40, 514, 144));
        trackList = static_cast<PTrackList*>(root->getTrackListState());
        list = new PTrackViewList(trackList, arrange);
        arrange->installTimeView(list, URect(0, 0, 504, 104), 0);
        list->setVerticalScale(trackList->getRowScale());
        list->setContext(rootContext.get());
        trackList->setOwnerWindow(arrange);
        arrange->attachTimeContext();
        auto* select = new GSelectTool;
        list->setTool(select);
        select->release();
        root->getNode()->setChangeFlag(PTrackList::tracksChangedFlag, true);
        trackList->update(root.get(), 1);
        FDependencies::getGlobal()->flushDeferred(nullptr);
        arrange->show();
        ASSERT_TRUE(waitForWindow("Arrangement Peer"));
        arrange->setVisibleRange(editortest::at(0.0), editortest::at(songSeconds), true);
        list->fitWidthToTimeRange();
        pumpFor(300);
    }
    bool waitForWindow(const std::string& title) {
        const std::string search = "xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null";
        return pumpUntil([&] { return !runCommand(search).empty(); });
    }
    PMidiEditor* keyEditor() const {
        const CmLinkedList& owned = arrange->getOwnedWindows();
        for (int index = 0; index < owned.getCount(); ++index)
            if (auto* window = dynamic_cast<PMidiEditor*>(owned.at(index))) return window;
        return nullptr;
    }
    UPoint notePoint(double seconds, int pitch) const {
        std::int32_t x = 0;
        viewer->timeToPixel(editortest::at(seconds), x);
        UPoint point(x, viewer->pitchToY(pitch));
        viewer->localToScreen(point);
        return point;
    }
    bool clickTool(int index) {
        GToolGroup* group = editor->findToolGroup();
        return group && runBeside("xdotool mousemove " + editortest::xy(centreOnScreen(group->getButton(index))) +
                                  " sleep 0.2 click 1 sleep 0.3");
    }
    std::vector<MMidiNote*> notes() const {
        std::vector<MMidiNote*> all;
        for (int index = 0; index < part->getNode()->getEventCount(); ++index)
            if (auto* note = dynamic_cast<MMidiNote*>(part->getNode()->getEventAt(index))) all.push_back(note);
        std::sort(all.begin(), all.end(), [](MMidiNote* a, MMidiNote* b) { return a->getStart() < b->getStart(); });
        return all;
    }
    struct NoteState {
        double start;
        double length;
        int pitch;
        bool operator==(const NoteState& other) const {
            return std::abs(start - other.start) < 1e-9 && std::abs(length - other.length) < 1e-9 &&
                   pitch == other.pitch;
        }
    };
    std::vector<NoteState> noteStates() const {
        std::vector<NoteState> states;
        for (const MMidiNote* note : notes())
            states.push_back({ note->getStart(), note->getLength(), note->getData1() });
        return states;
    }
    int act(const char* category, const char* name) {
        FSharedHolder<GAction> action(new GAction(category, name));
        FMessage message(GAction::submitMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        const int answer = editor->handleMessage(&message);
        pumpFor(200);
        return answer;
    }
    int undoCount() const { return root->getHistory()->getUndoCount(); }
    // The 1/16 note preset of the tool bar's quantize menu becomes the quantize.
    bool chooseSixteenths() {
        auto* presets = dynamic_cast<MQuantizePresetValue*>(editor->getQuantizeMenu()->getValueObject());
        if (!presets) return false;
        const PPresetList& list = MQuantizePresets::getQuantizePresets();
        for (int index = 0; index < list.getCount(); ++index) {
            if (!(list.getPresetAt(index)->getName() == "1/16 Note")) continue;
            presets->setValue(index);
            return presets->getValue() == index;
        }
        return false;
    }

    MProject project;
    std::unique_ptr<PStudio> studio;
    PLoopbackMidiInterface* loopback { nullptr };
    PMidiDriverOutSocket* socket { nullptr };
    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
    std::unique_ptr<PComponentRegistry> registry;
    FSharedHolder<MRoot> root;
    FSharedHolder<MMidiTrack> track { new MMidiTrack() };
    FSharedHolder<MEditContext> rootContext;
    MMidiTrackEvent* keys { nullptr };
    MMidiPartEvent* part { nullptr };
    PTrackList* trackList { nullptr };
    PTimeEditor* arrange { nullptr };
    PTrackViewList* list { nullptr };
    PMidiEditor* editor { nullptr };
    PMidiViewer* viewer { nullptr };
};

}  // namespace

TEST_F(KeyEditorPeerTest, DrawDragTransposeQuantizeUndoRedoAndPlayThroughTheLoopback) {
    // A double click on the part opens its key editor.
    std::int32_t partX = 0;
    list->timeToPixel(editortest::at(partSeconds / 2), partX);
    UPoint onPart(partX, list->laneAt(0)->getFrame().top + 10);
    list->localToScreen(onPart);
    ASSERT_TRUE(runBeside("xdotool mousemove " + editortest::xy(onPart) +
                          " sleep 0.2 click --repeat 2 --delay 80 1 sleep 0.8"));
    ASSERT_TRUE(pumpUntil([&] { return keyEditor() != nullptr; }));
    editor = keyEditor();
    viewer = editor->getNoteDisplay();
    ASSERT_TRUE(waitForWindow("MIDI Editor: Riff"));
    editor->setVisibleRange(editortest::at(0.0), editortest::at(partSeconds), true);
    viewer->fitWidthToTimeRange();
    static_cast<UScrollView*>(viewer->findAncestorOfKind("UScrollView"))->setVerticalPosition(viewer->pitchToY(72));
    pumpFor(300);

    // Four notes drawn on the grid.
    ASSERT_TRUE(clickTool(1));
    const int pitches[] { 60, 62, 64, 65 };
    std::string clicks;
    for (int index = 0; index < 4; ++index)
        clicks += "mousemove " + editortest::xy(notePoint(0.6 + 1.5 * index, pitches[index])) +
                  " sleep 0.2 click 1 sleep 0.3 ";
    ASSERT_TRUE(runBeside("xdotool " + clicks + "sleep 0.4"));
    ASSERT_TRUE(pumpUntil([&] { return notes().size() == 4; })) << notes().size();
    screenshot("key-editor-four-notes.png");

    // The third note dragged later with the snap off, then nothing selected.
    editor->getSnapValue()->setValue(0);
    ASSERT_TRUE(clickTool(0));
    const double dragged = notes()[2]->getStart();
    const UPoint grab = notePoint(dragged + notes()[2]->getLength() / 2, 64);
    const UPoint drop(grab.x + 13, grab.y);
    ASSERT_TRUE(runBeside("xdotool mousemove " + editortest::xy(grab) + " sleep 0.2 mousedown 1 sleep 0.2 mousemove " +
                          editortest::xy(UPoint(grab.x + 6, grab.y)) + " sleep 0.2 mousemove " + editortest::xy(drop) +
                          " sleep 0.3 mouseup 1 sleep 0.4"));
    ASSERT_TRUE(pumpUntil([&] { return notes()[2]->getStart() > dragged; }));
    const UPoint empty = notePoint(7.5, 66);
    ASSERT_TRUE(runBeside("xdotool mousemove " + editortest::xy(empty) + " sleep 0.2 click 1 sleep 0.3"));
    pumpFor(200);
    const std::vector<NoteState> drawn = noteStates();

    // Transpose +12 through its dialog, on every note.
    FDefaultPool::getGlobal()
        ->getSection(PMidiTransposeCommand::section, 0)
        ->setInt(PMidiTransposeCommand::amountKey, 12);
    FDefaultPool::getGlobal()
        ->getSection(PMidiTransposeCommand::section, 0)
        ->setInt(PMidiTransposeCommand::useRangeKey, 0);
    const int before = undoCount();
    {
        DialogOkClicker clicker(controller);
        EXPECT_EQ(act("MIDI", "Transpose"), 1);
        EXPECT_TRUE(clicker.hasClicked());
    }
    ASSERT_EQ(undoCount(), before + 1);
    std::vector<NoteState> transposed = drawn;
    for (NoteState& state : transposed) state.pitch += 12;
    EXPECT_EQ(noteStates(), transposed);

    // Quantize 1/16 puts the dragged note back on a sixteenth.
    ASSERT_TRUE(chooseSixteenths());
    EXPECT_EQ(act("MIDI", "Quantize"), 1);
    ASSERT_EQ(undoCount(), before + 2);
    const std::vector<NoteState> quantized = noteStates();
    const double sixteenth = 0.125;  // at 120 beats a minute
    for (const NoteState& state : quantized)
        EXPECT_NEAR(std::remainder(state.start, sixteenth), 0.0, 1e-6) << state.start;
    EXPECT_NE(quantized[2].start, transposed[2].start);

    // Undo and redo in the editor.
    act("Edit", "Undo");
    EXPECT_EQ(noteStates(), transposed);
    act("Edit", "Redo");
    EXPECT_EQ(noteStates(), quantized);
    static_cast<UScrollView*>(viewer->findAncestorOfKind("UScrollView"))->setVerticalPosition(viewer->pitchToY(84));
    pumpFor(500);
    screenshot("key-editor-edited.png");

    // Playing sends each note on and off at its time.
    track->activate();
    ASSERT_TRUE(transport->openClock());
    loopback->getLoopbackOutput(0)->takeSent();
    transport->locate(editortest::at(0.0));
    pumpFor(100);
    transport->start();
    const double end = quantized.back().start + quantized.back().length + 0.3;
    ASSERT_TRUE(pumpUntil(
        [&] { return transport->getRunState() == TGTransport::running && transport->getPositionSeconds() > end; }));
    const std::vector<MidiLoopbackOutput::SentMessage> sent = loopback->getLoopbackOutput(0)->sentSoFar();
    struct Expected {
        const char* type;
        int pitch;
        double seconds;
    };
    // Note-offs come early by the setup's length correction (2 ticks unless set otherwise).
    const double correction = MMidiPlayer::get()->getLengthAdjustment();
    std::vector<Expected> expected;
    for (const NoteState& state : quantized) {
        expected.push_back({ "note_on", state.pitch, transport->toReferenceTime(state.start) });
        expected.push_back(
            { "note_off", state.pitch, transport->toReferenceTime(state.start + state.length + correction) });
    }
    transport->stop();
    const std::vector<Heard> heard = midoDecode(sent);
    ASSERT_EQ(heard.size(), expected.size());
    for (const Expected& each : expected) {
        SCOPED_TRACE(std::string(each.type) + " " + std::to_string(each.pitch));
        const auto found = std::find_if(heard.begin(), heard.end(), [&](const Heard& message) {
            return message.type == each.type && message.note == each.pitch;
        });
        ASSERT_NE(found, heard.end());
        EXPECT_NEAR(found->due, each.seconds, tolerance);
        EXPECT_NEAR(found->sent, each.seconds, sendingLatency) << "the output thread sent it on time";
    }
}
