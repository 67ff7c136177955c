// The MIDI track's lane and controls in a track view list on the headless
// window system: parts made by a double click between the locators, the note
// miniatures by zoom and colour, the MIDI setup's time base, and the controls'
// channel, rename, ports, lock, bank and program boxes and key commands.

#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"
#include "devices/PPort.h"
#include "devices/PSoloMuteState.h"
#include "devices/PStudio.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GDrawTool.h"
#include "graphed/GSelection.h"
#include "graphed/GTool.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/grid/UScale.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UStringValue.h"
#include "midi/MMidiController.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "midi/PLoopbackMidiInterface.h"
#include "midi/PMidiSetup.h"
#include "midi/editors/PMidiTrackControls.h"
#include "midi/editors/PMidiTrackView.h"
#include "platform/win/Keys.h"
#include "testsupport/WaitUntil.h"
#include "testsupport/timeedit/TrackViewFixture.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTrackListEntry.h"
#include "transport/TSignatureTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class MidiTrackLaneTest : public TrackViewTest {
protected:
    void SetUp() override {
        TrackViewTest::SetUp();
        studio = std::make_unique<PStudio>();
        loopback = new PLoopbackMidiInterface(2, 1);
        studio->addDevice(loopback, 0);
        loopback->release();
        PMidiSetup::startUp();
        PMidiTrackView::startUp();
        keys = addMidiTrack("Keys");
        tracksChanged();
    }
    void TearDown() override {
        loopback->deactivate();
        TrackViewTest::TearDown();
        PMidiSetup::shutDown();
        studio.reset();
    }
    MMidiTrackEvent* addMidiTrack(const char* name) {
        auto* track = new MMidiTrackEvent(name, new MMidiTrack());
        track->setLength(100.0);
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        return track;
    }
    MMidiPartEvent* addPart(MMidiTrackEvent* track, double start, double length) {
        auto* part = new MMidiPartEvent("Part", TTimeDomain());
        part->setStart(start);
        part->setLength(length);
        static_cast<MListNode*>(track->getNode())->insertEvent(part);
        return part;
    }
    static void addNote(MMidiPartEvent* part, double start, int pitch) {
        auto* note = new MMidiNote();
        note->setStart(start);
        note->setLength(1.0);
        note->setData1(static_cast<std::uint8_t>(pitch));
        note->setData2(100);
        static_cast<MListNode*>(part->getNode())->insertEvent(note);
    }
    int partCount(MMidiTrackEvent* track) const { return track->getNode()->getEventCount(); }
    void doubleClickAt(int laneIndex, double seconds) {
        const UPoint at = onScreen(laneIndex, static_cast<int>(seconds * 10), 10);
        backend->click({ at.x, at.y }, win::MouseButton::left, 10 * ms);
        backend->click({ at.x, at.y }, win::MouseButton::left, 80 * ms);
        runFor(800 * ms);
        settle();
    }
    // Locators in seconds: at 120 beats a minute in 4/4 bar n starts at 2 (n - 1) s.
    void setLocators(double left, double right) {
        transport->setLocators(TTime(TTimeDomain(), left), TTime(TTimeDomain(), right));
    }
    PMidiTrackView* midiLane() const { return dynamic_cast<PMidiTrackView*>(lane(0)); }
    // The text of the item a port menu of the controls shows.
    static std::string chosenPort(const PMidiTrackControls& controls, std::int32_t tag) {
        auto* menu = dynamic_cast<UOptionMenu*>(controls.findControlByTag(tag));
        if (!menu || !menu->getMenu()) return "(no menu)";
        const UMenuItem* item = menu->getMenu()->getItemAt(menu->getValueObject()->getValue());
        return item ? item->getText().getChars() : "(no item)";
    }

    std::unique_ptr<PStudio> studio;
    PLoopbackMidiInterface* loopback { nullptr };
    MMidiTrackEvent* keys { nullptr };
};

}  // namespace

TEST_F(MidiTrackLaneTest, ADoubleClickBetweenTheLocatorsMakesOneEmptyPart) {
    ASSERT_NE(midiLane(), nullptr) << "MIDI track events get the MIDI lane";
    EXPECT_EQ(midiLane()->getLaneFlags() & PMidiTrackView::midiLaneFlags, PMidiTrackView::midiLaneFlags);
    setLocators(8.0, 16.0);
    doubleClickAt(0, 4.0);
    EXPECT_EQ(partCount(keys), 0) << "bar 3 lies before the locators";
    const int steps = undoCount();
    doubleClickAt(0, 10.0);
    ASSERT_EQ(partCount(keys), 1);
    MEvent* part = keys->getNode()->getEventAt(0);
    EXPECT_TRUE(part->isKindOf("MMidiPartEvent"));
    EXPECT_DOUBLE_EQ(part->getStart(), 8.0);
    EXPECT_DOUBLE_EQ(part->getStart() + part->getLength(), 16.0);
    EXPECT_STREQ(part->getName()->getChars(), "Keys");
    EXPECT_TRUE(part->isSelected());
    EXPECT_EQ(part->getNode()->getEventCount(), 0);
    ASSERT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(root->getHistory()->peekUndo()->getTitle(), "Create MIDI Part");
    root->getHistory()->undo();
    EXPECT_EQ(partCount(keys), 0);
}

TEST_F(MidiTrackLaneTest, NoPartWithoutTheSelectToolOrWithReversedLocators) {
    setLocators(16.0, 8.0);
    doubleClickAt(0, 10.0);
    EXPECT_EQ(partCount(keys), 0) << "reversed locators";
    setLocators(8.0, 16.0);
    FSharedHolder<GTool> other(new GTool);
    FSharedHolder<GTool> select(list->getTool());
    select->retain();
    list->setTool(other.get());
    doubleClickAt(0, 10.0);
    EXPECT_EQ(partCount(keys), 0) << "another tool";
    list->setTool(select.get());
    MMidiPartEvent* existing = addPart(keys, 9.0, 2.0);
    settle();
    doubleClickAt(0, 10.0);
    EXPECT_EQ(partCount(keys), 1) << "a click on a part belongs to the part";
    EXPECT_EQ(keys->getNode()->getEventAt(0), existing);
}

// The pencil on a MIDI lane: a click makes an empty part one bar long at the click (at 120
// beats a minute in 4/4 a bar lasts 2 s), a drag one over the dragged span; each one undo step.
TEST_F(MidiTrackLaneTest, ThePencilMakesAPartOneBarLongOrAsLongAsTheDrag) {
    FSharedHolder<GTool> draw(new GDrawTool);
    list->setTool(draw.get());
    const int steps = undoCount();
    gesture({ onScreen(0, 50, 10) });
    ASSERT_EQ(partCount(keys), 1) << "a click with the pencil";
    MEvent* clicked = keys->getNode()->getEventAt(0);
    EXPECT_TRUE(clicked->isKindOf("MMidiPartEvent"));
    EXPECT_STREQ(clicked->getName()->getChars(), "Keys");
    EXPECT_EQ(clicked->getNode()->getEventCount(), 0);
    EXPECT_NEAR(clicked->getStart(), 5.0, 1e-9);
    EXPECT_NEAR(clicked->getLength(), 2.0, 1e-9);
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(root->getHistory()->peekUndo()->getTitle(), "Create Event");
    root->getSignatureTrack()->setSignature(0, 3, 4);
    gesture({ onScreen(0, 200, 10) });
    ASSERT_EQ(partCount(keys), 2);
    EXPECT_NEAR(keys->getNode()->getEventAt(1)->getLength(), 1.5, 1e-9) << "a bar of 3/4";
    gesture({ onScreen(0, 400, 10), onScreen(0, 500, 10), onScreen(0, 650, 10) });
    ASSERT_EQ(partCount(keys), 3);
    MEvent* dragged = keys->getNode()->getEventAt(2);
    EXPECT_NEAR(dragged->getStart(), 40.0, 1e-9);
    EXPECT_NEAR(dragged->getLength(), 25.0, 1e-9) << "the dragged span";
    EXPECT_EQ(undoCount(), steps + 3);
    root->getHistory()->undo();
    root->getHistory()->undo();
    root->getHistory()->undo();
    EXPECT_EQ(partCount(keys), 0);
}

TEST_F(MidiTrackLaneTest, MiniaturesShowThePitchesOfTheZoomedSpan) {
    const URect box(0, 2, 100, 38);
    struct Case {
        double zoom;
        int pitch;
        bool drawn;
    };
    const Case cases[] {
        { 1.0, 36, true },  { 1.0, 96, true },  { 2.0, 36, true }, { 2.0, 96, false },
        { 4.0, 36, false }, { 4.0, 96, false }, { 4.0, 64, true },
    };
    for (const Case& c : cases) {
        list->getTrackZoom()->setFactor(c.zoom);
        EXPECT_EQ(midiLane()->pitchToY(c.pitch, box) >= 0, c.drawn) << "zoom " << c.zoom << " pitch " << c.pitch;
    }
    list->getTrackZoom()->setFactor(1.0);
    EXPECT_GT(midiLane()->pitchToY(36, box), midiLane()->pitchToY(96, box)) << "high notes nearer the top";
}

TEST_F(MidiTrackLaneTest, NotesAreDrawnInTheTrackColourAndAControllerPartIsAnEmptyBox) {
    MMidiPartEvent* notes = addPart(keys, 10.0, 20.0);
    addNote(notes, 2.0, 60);
    MMidiPartEvent* controllers = addPart(keys, 50.0, 20.0);
    auto* controller = new MMidiController();
    controller->setStart(1.0);
    controller->setData1(7);
    controller->setData2(100);
    static_cast<MListNode*>(controllers->getNode())->insertEvent(controller);
    PTrackListEntry* entry = trackList->findEntry(keys);
    entry->setColor(UColor(UColor::Named::red));
    PTimeEditor::setColorizeEventBackground(false);
    list->redraw();
    settle();
    const URect frame = lane(0)->getFrame();
    const URect box(0, PTrackView::laneInset, frame.getWidth(), frame.getHeight() - PTrackView::laneInset);
    const int y = midiLane()->pitchToY(60, box);
    ASSERT_GE(y, 0);
    const auto pixel = [&](int x, int row) {
        UPoint point(x, frame.top + row);
        list->localToWindow(point);
        return clientPixelAt(editor, point.x, point.y) & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(125, y), UColor(UColor::Named::red).getRgb()) << "the note at 12-13 s in the track colour";
    for (int row = box.top + 3; row < box.bottom - 3; ++row)
        EXPECT_NE(pixel(560, row), UColor(UColor::Named::red).getRgb()) << "row " << row;
}

// Copy, then Paste at the song position, puts a whole copy of a part with its notes on the
// MIDI track, on a linear track and on a musical one (where the part counts in ticks).
TEST_F(MidiTrackLaneTest, APastedPartIsAWholeCopyAtTheSongPosition) {
    TTimeDomain musical;
    musical.setMusical(root->getTempoTrack(), root->getSignatureTrack());
    const struct {
        const char* name;
        TTimeDomain domain;
    } cases[] { { "linear", TTimeDomain() }, { "musical", musical } };
    // The musical case has a track of its own, its lane made for its time base.
    device->setPosition(TTime(TTimeDomain(), 20.0));
    ASSERT_TRUE(testsupport::waitUntil([&] { return device->getPosition().getValue() == 20.0; },
                                       std::chrono::seconds(5), std::chrono::milliseconds(2)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MMidiTrackEvent* track = keys;
        if (c.domain.isMusical()) {
            track = addMidiTrack("Score");
            track->getNode()->setTimeDomain(c.domain);
            tracksChanged();
        }
        MContext* context = lane(list->countLanes() - 1)->getContext();
        ASSERT_NE(context, nullptr);
        ASSERT_EQ(context->getTimeDomain().isMusical(), c.domain.isMusical());
        auto* original = new MMidiPartEvent("Part", c.domain);
        static_cast<MListNode*>(track->getNode())->insertEvent(original);
        context->setStart(original, 2.0);
        context->setLength(original, 4.0);
        addNote(original, context->toEventLength(original, 1.0), 60);
        settle();
        list->getSelection()->removeAll();
        list->getSelection()->add(original);
        ASSERT_EQ(sendAction("Copy", false), 1);
        ASSERT_EQ(sendAction("Paste", false), 1);
        settle();
        ASSERT_EQ(partCount(track), 2) << "the MIDI track takes the part";
        MEvent* copy = track->getNode()->getEventAt(track->getNode()->getEventAt(0) == original ? 1 : 0);
        EXPECT_TRUE(copy->isKindOf("MMidiPartEvent"));
        EXPECT_NEAR(context->getStart(copy), 20.0, 1e-9);
        EXPECT_EQ(copy->getLength(), original->getLength());
        EXPECT_NEAR(context->getLength(copy), 4.0, 1e-9);
        EXPECT_EQ(copy->getNode()->getEventCount(), 1);
        root->getHistory()->undo();
        settle();
        list->getSelection()->removeAll();
        static_cast<MListNode*>(track->getNode())->removeEvent(original);
        original->release();
        settle();
    }
}

TEST_F(MidiTrackLaneTest, TheLaneTellsTheSetupWhetherItsAxisIsMusical) {
    PTimeScale* scale = lane(0)->getTimeScale();
    ASSERT_NE(scale, nullptr);
    TTimeDomain musical;
    musical.setMusical(root->getTempoTrack(), root->getSignatureTrack());
    scale->setDisplayDomain(musical);
    settle();
    EXPECT_TRUE(PMidiSetup::getSetup()->getStateFlags() & PMidiSetup::musicalTimeBase);
    scale->setDisplayDomain(TTimeDomain());
    settle();
    EXPECT_FALSE(PMidiSetup::getSetup()->getStateFlags() & PMidiSetup::musicalTimeBase);
}

// ---- controls -------------------------------------------------------------------------------

TEST_F(MidiTrackLaneTest, ChannelChoicesAndLocks) {
    FSharedHolder<PMidiTrackControls> controls(new PMidiTrackControls(keys));
    UValue* channel = controls->findControlByTag(PMidiTrackControls::channelTag)->getValueObject();
    struct Case {
        int item;
        int stored;
    };
    for (const Case& c : { Case { 0, -1 }, Case { 16, 15 }, Case { 1, 0 } }) {
        channel->userSetValue(c.item);
        EXPECT_EQ(keys->getMidiTrack()->getMidiChannel(), c.stored) << "item " << c.item;
    }
    UValue* lock = controls->findControlByTag(PMidiTrackControls::lockTag)->getValueObject();
    lock->userSetValue(1);
    EXPECT_EQ(keys->getFlags() & PMidiTrackControls::lockFlags, PMidiTrackControls::lockFlags);
    keys->setFlag(PMidiTrackControls::lockFlags, false);
    keys->setFlag(MEvent::sizeLockedFlag, true);
    lock->setValue(1);
    lock->userSetValue(0);
    EXPECT_EQ(keys->getFlags() & PMidiTrackControls::lockFlags, 0) << "off clears all three locks";
}

// The rows below the first two show only when the panel is tall enough for them whole, and
// their titles stand on the panel's own colour, where white reads.
TEST_F(MidiTrackLaneTest, TheTitledRowsShowWholeOnThePanelsColour) {
    auto* controls = new PMidiTrackControls(keys);
    controls->setFrame(URect(0, 200, PMidiTrackControls::frameWidth, 232), false);
    editor->addSubview(controls);
    settle();
    UControl* input = controls->findControlByTag(PMidiTrackControls::inputTag);
    ASSERT_NE(input, nullptr);
    for (UView* row : { static_cast<UView*>(input), static_cast<UView*>(controls->getBankControl()),
                        static_cast<UView*>(controls->getProgramControl()) })
        EXPECT_FALSE(row->getFlags() & UView::Visible) << "below a lane of 32";
    controls->setFrame(URect(0, 200, PMidiTrackControls::frameWidth, 290), true);
    settle();
    EXPECT_TRUE(input->getFlags() & UView::Visible);
    EXPECT_TRUE(controls->getProgramControl()->getFlags() & UView::Visible) << "78 in a panel of 90";
    controls->redraw();
    settle();
    int panelColoured = 0;
    int others = 0;
    const URect title(input->getFrame().left + 95, input->getFrame().top, input->getFrame().right,
                      input->getFrame().bottom);
    for (int y = title.top; y < title.bottom; ++y)
        for (int x = title.left; x < title.right; ++x) {
            UPoint point(x, y);
            controls->localToWindow(point);
            const std::uint32_t rgb = clientPixelAt(editor, point.x, point.y) & 0xFFFFFF;
            (rgb == PMidiTrackControls::backgroundRgb ? panelColoured : others)++;
        }
    EXPECT_GT(panelColoured, 2 * others) << "the Input title's ground";
    editor->removeSubview(controls);
    controls->release();
}

// A name longer than its field shows shortened inside the field's margins, never cut at its
// edge, and the field's tooltip gives it whole; a rename gives the tooltip the new name.
TEST_F(MidiTrackLaneTest, ALongNameShowsShortenedWithTheWholeNameAsTooltip) {
    const char* longName = "Grand Piano Left Hand Doubled";
    keys->setName(longName);
    auto* controls = new PMidiTrackControls(keys);
    controls->setFrame(URect(0, 200, PMidiTrackControls::frameWidth, 232), false);
    editor->addSubview(controls);
    settle();
    UControl* name = controls->findControlByTag(PMidiTrackControls::nameTag);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->getTooltip().getChars(), longName);
    controls->redraw();
    settle();
    // The last column that differs from the field's ground, inside its frame.
    const URect field = name->getFrame();
    std::map<std::uint32_t, int> colours;
    std::vector<std::vector<std::uint32_t>> rows;
    for (int y = field.top + 2; y < field.bottom - 2; ++y) {
        rows.emplace_back();
        for (int x = field.left + 1; x < field.right - 1; ++x) {
            UPoint point(x, y);
            controls->localToWindow(point);
            rows.back().push_back(clientPixelAt(editor, point.x, point.y) & 0xFFFFFF);
            ++colours[rows.back().back()];
        }
    }
    ASSERT_FALSE(colours.empty());
    const std::uint32_t ground = std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
                                     return a.second < b.second;
                                 })->first;
    int lastText = -1;
    for (const auto& row : rows)
        for (int x = 0; x < static_cast<int>(row.size()); ++x)
            if (row[static_cast<std::size_t>(x)] != ground) lastText = std::max(lastText, x);
    const int inside = field.getWidth() - 2;
    EXPECT_GT(lastText, inside / 2) << "the name's head and end show";
    EXPECT_LT(lastText, inside - UTextDisplay::framedLeftMargin) << "the text keeps the field's margin at its right";
    controls->getNameValue()->fromString("Strings");
    settle();
    EXPECT_STREQ(name->getTooltip().getChars(), "Strings");
    editor->removeSubview(controls);
    controls->release();
}

TEST_F(MidiTrackLaneTest, ShiftRenamesTheTrackAndItsParts) {
    addPart(keys, 0.0, 4.0);
    addPart(keys, 8.0, 4.0);
    FSharedHolder<PMidiTrackControls> controls(new PMidiTrackControls(keys));
    controls->getNameValue()->fromString("Piano");
    EXPECT_STREQ(keys->getName()->getChars(), "Piano");
    EXPECT_STREQ(keys->getNode()->getEventAt(0)->getName()->getChars(), "Part") << "a plain rename keeps the parts";
    holding(win::VK_SHIFT, [&] { controls->getNameValue()->fromString("Lead"); });
    EXPECT_STREQ(keys->getName()->getChars(), "Lead");
    for (int index = 0; index < 2; ++index)
        EXPECT_STREQ(keys->getNode()->getEventAt(index)->getName()->getChars(), "Lead") << index;
}

TEST_F(MidiTrackLaneTest, AControlChosenPortGoesToEveryMidiTrack) {
    MMidiTrackEvent* bass = addMidiTrack("Bass");
    loopback->activate();
    ASSERT_GE(studio->countPorts(true, PMidiTrackControls::portDataClass), 2);
    FSharedHolder<PMidiTrackControls> controls(new PMidiTrackControls(keys));
    UValue* output = controls->findControlByTag(PMidiTrackControls::outputTag)->getValueObject();
    PPort* second = studio->findPort(2, true, PMidiTrackControls::portDataClass);
    ASSERT_NE(second, nullptr);
    output->userSetValue(2);
    EXPECT_EQ(keys->getMidiTrack()->getLink().secondName, second->getNameText());
    EXPECT_NE(bass->getMidiTrack()->getLink().secondName, second->getNameText()) << "without Control one track";
    holding(win::VK_CONTROL, [&] { output->userSetValue(2); });
    EXPECT_EQ(bass->getMidiTrack()->getLink().secondName, second->getNameText());
    EXPECT_EQ(keys->getMidiTrack()->getLink().secondName, second->getNameText());
}

TEST_F(MidiTrackLaneTest, BankAndProgramBoxesAndKeyCommands) {
    keys->getMidiTrack()->activate();
    FSharedHolder<PMidiTrackControls> controls(new PMidiTrackControls(keys));
    ASSERT_NE(controls->getBankControl(), nullptr);
    EXPECT_TRUE(controls->getBankControl()->isKindOf("UValueBox")) << "no instrument: value boxes";
    EXPECT_EQ(controls->getBankControl()->getTitle(), "Bank");
    EXPECT_EQ(controls->getProgramControl()->getTitle(), "Program");
    EXPECT_EQ(controls->getFrame().getWidth(), 160);
    EXPECT_EQ(controls->getFrame().getHeight(), 35);
    UValue* mute = controls->findControlByTag(PMidiTrackControls::muteTag)->getValueObject();
    const auto perform = [&](const char* name) {
        FSharedHolder<GAction> action(new GAction("Edit", name));
        FMessage message(PMidiTrackControls::performMessage);
        message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
        return controls->handleMessage(&message);
    };
    EXPECT_EQ(perform("Mute"), 1);
    EXPECT_EQ(mute->getValue(), 1);
    EXPECT_TRUE(keys->getMidiTrack()->getSoloState()->isMuted());
    EXPECT_EQ(perform("Mute"), 1);
    EXPECT_EQ(mute->getValue(), 0);
    EXPECT_EQ(perform("Something Else"), 1) << "other actions are taken without effect";
    EXPECT_FALSE(keys->getMidiTrack()->getSoloState()->isMuted());
    keys->getMidiTrack()->deactivate();
}

// Every control keeps its own place: none lies over another at any height the
// track list gives a lane, the activity meter growing down its own column.
TEST_F(MidiTrackLaneTest, NoTwoControlsOverlapAtAnyLaneHeight) {
    keys->getMidiTrack()->activate();
    FSharedHolder<PMidiTrackControls> controls(new PMidiTrackControls(keys));
    for (int height = PTrackListEntry::minimumHeight; height <= PTrackListEntry::maximumHeight; ++height) {
        controls->setFrame(URect(0, 0, PMidiTrackControls::frameWidth, height), false);
        std::vector<const UView*> views;
        for (const UView* view = controls->getFirstSubview(); view; view = controls->getNextSubview(view))
            views.push_back(view);
        ASSERT_GE(views.size(), 12u);
        std::ostringstream overlaps;
        for (std::size_t first = 0; first < views.size(); ++first) {
            for (std::size_t second = first + 1; second < views.size(); ++second) {
                const URect& a = views[first]->getFrame();
                const URect& b = views[second]->getFrame();
                URect common;
                if (!a.intersection(b, &common) || common.isEmpty()) continue;
                overlaps << views[first]->getClassName() << " \"" << views[first]->getTooltip().getChars() << "\" ";
                a.printOn(overlaps);
                overlaps << " over " << views[second]->getClassName() << " \"" << views[second]->getTooltip().getChars()
                         << "\" ";
                b.printOn(overlaps);
                overlaps << "\n";
            }
        }
        ASSERT_EQ(overlaps.str(), "") << "height " << height;
    }
    keys->getMidiTrack()->deactivate();
}

// The routing a saved track stored is made again when the reopened track
// becomes active, and its controls name the ports it is connected to.
TEST_F(MidiTrackLaneTest, AReopenedTrackShowsThePortsItIsConnectedTo) {
    loopback->activate();
    PPort* output = studio->findPort(2, true, PMidiTrackControls::portDataClass);
    PPort* input = studio->findPort(1, false, PMidiTrackControls::portDataClass);
    ASSERT_TRUE(output && input);
    keys->getMidiTrack()->setOutput(output);
    keys->getMidiTrack()->setInput(input);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(keys, false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> back(reader.readObject("MMidiTrackEvent", false));
    ASSERT_TRUE(back && back->isKindOf("MMidiTrackEvent"));
    auto* reopened = static_cast<MMidiTrackEvent*>(back.get());
    MMidiTrack* track = reopened->getMidiTrack();
    ASSERT_NE(track, nullptr);
    track->activate();
    EXPECT_TRUE(track->getOutputPort()->isConnectedTo(output)) << "the stored output is connected again";
    EXPECT_TRUE(track->getInputPort()->isConnectedTo(input)) << "the stored input is connected again";
    FSharedHolder<PMidiTrackControls> controls(new PMidiTrackControls(reopened));
    EXPECT_EQ(chosenPort(*controls, PMidiTrackControls::outputTag), output->getDisplayName().getChars());
    EXPECT_EQ(chosenPort(*controls, PMidiTrackControls::inputTag), input->getDisplayName().getChars());
    // Another choice made elsewhere shows in the controls too.
    PPort* first = studio->findPort(1, true, PMidiTrackControls::portDataClass);
    track->setOutput(first);
    EXPECT_EQ(chosenPort(*controls, PMidiTrackControls::outputTag), first->getDisplayName().getChars());
    controls.reset();
    track->deactivate();
}
