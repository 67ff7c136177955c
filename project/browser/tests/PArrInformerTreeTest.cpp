// The browser's tree edits: adding tempo changes, signatures, parts and
// markers under the folder shown, removing entries (never an audio track),
// renaming in place, moving audio events between audio tracks, and inserting
// objects dropped from outside the browser.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "automation/MParamEvent.h"
#include "collect/CmLinkedList.h"
#include "devices/PDeviceLink.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GTreeEntry.h"
#include "gui/grid/UColumnList.h"
#include "marker/MMarkerEvent.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrackEvent.h"
#include "project/browser/PArrBrowseLink.h"
#include "project/browser/tests/BrowserProject.h"
#include "tempo/PTempoTrack.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeSignature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class TreeEditTest : public BrowserProject {
protected:
    void SetUp() override {
        BrowserProject::SetUp();
        transport = std::make_unique<TGTransport>();
    }
    void TearDown() override {
        BrowserProject::TearDown();
        transport.reset();
    }
    void songAt(double seconds) {
        transport->forceLocate(TTime(TTimeDomain(), seconds));
        transport->processCommands();
    }
    // "Add" on the folder of the object (the root for null).
    void add(const CmObject* folder) {
        GTreeEntry* entry = folder ? entryOf(folder) : tree->getRoot();
        informer->folderSelected(entry, *columns, true);
        informer->newEntryObject(entry);
    }
    std::vector<std::int32_t> signaturePositions() {
        std::vector<std::int32_t> positions;
        FSharedHolder<TSignatureAccessor> reader(
            new TSignatureAccessor(root->getSignatureTrack(), TSignatureAccessor::readMode));
        while (const TTimeSignature* signature = reader->next()) positions.push_back(signature->position);
        return positions;
    }

    // The project's marker track, in the project as a "Marker" track puts it.
    MMarkerTrackEvent* markerTrack() {
        auto* device = dynamic_cast<PMarkerDevice*>(root->getMarkerDevice());
        MMarkerTrackEvent* markers = device ? device->getTrack() : nullptr;
        if (markers && !markers->getParent()) {
            markers->retain();
            static_cast<MListNode*>(root->getNode())->insertEvent(markers);
            openBrowser();
        }
        return markers;
    }
    std::vector<MEvent*> eventsOf(const MEvent* owner) const {
        std::vector<MEvent*> events;
        for (int index = 0; index < owner->getNode()->getEventCount(); ++index)
            events.push_back(owner->getNode()->getEventAt(index));
        return events;
    }

    std::unique_ptr<TGTransport> transport;
    FSharedHolder<UColumnList> columns { new UColumnList };
};

}  // namespace

TEST_F(TreeEditTest, OccupiedTempoPositionsAndBarsAreRefusedAndASignatureGoesToItsBar) {
    const int steps = undoCount();
    songAt(0.0);
    add(informer->getTempoTrackNode());
    add(root->getSignatureTrack());
    EXPECT_EQ(undoCount(), steps);
    EXPECT_EQ(informer->getTempoTrackNode()->getEventCount(), 1);

    // At 120 bpm in 4/4 a bar lasts 2 s: 4.9 s lies nearest the third bar (3840 ticks).
    songAt(4.9);
    add(root->getSignatureTrack());
    EXPECT_EQ(signaturePositions(), (std::vector<std::int32_t> { 0, 3840 }));
    EXPECT_EQ(undoTitle(), "Insert Signature");
    add(informer->getTempoTrackNode());
    EXPECT_EQ(informer->getTempoTrackNode()->getEventCount(), 2);
    EXPECT_EQ(undoTitle(), "Insert Tempo");
}

TEST_F(TreeEditTest, AMidiPartAddedToAMidiTrackSpansTheLocators) {
    transport->setLocators(TTime(TTimeDomain(), 20.0), TTime(TTimeDomain(), 26.0));
    const int parts = keys->getNode()->getEventCount();
    add(keys);
    ASSERT_EQ(keys->getNode()->getEventCount(), parts + 1);
    EXPECT_EQ(undoTitle(), "Insert MIDI Part");
    MEvent* added = nullptr;
    for (int index = 0; index < keys->getNode()->getEventCount(); ++index)
        if (keys->getNode()->getEventAt(index) != riff) added = keys->getNode()->getEventAt(index);
    ASSERT_NE(added, nullptr);
    MEditContext* context = informer->getEditContext(entryOf(keys));
    ASSERT_NE(context, nullptr);
    EXPECT_NEAR(context->getStart(added), 20.0, 1e-6);
    EXPECT_NEAR(context->getEnd(added), 26.0, 1e-6);
}

TEST_F(TreeEditTest, ARegionIsOneSecondOrTheWholeShorterClip) {
    add(kick);
    ASSERT_EQ(undoTitle(), "Insert Region");
    MEvent* region = kick->getNode()->getEventAt(0);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->isClass("MRegionMarker"));
    EXPECT_DOUBLE_EQ(region->getLength(), rate);

    // A clip of a quarter second gets a region of the whole clip.
    FSharedHolder<PAudioClip> shortClip(
        new PAudioClip(nativePath(writeWave(folder.file("short.wav"), static_cast<std::int64_t>(rate / 4))).get()));
    auto* tick = new MAudioEvent(shortClip.get());
    tick->setStart(8.0);
    tick->setLength(rate / 4);
    static_cast<MListNode*>(drumTrack->getNode())->insertEvent(tick);
    openBrowser();
    add(tick);
    ASSERT_EQ(tick->getNode()->getEventCount(), 1);
    EXPECT_DOUBLE_EQ(tick->getNode()->getEventAt(0)->getLength(), rate / 4);
}

TEST_F(TreeEditTest, RemovingKeepsAnAudioTrackAndItsNameCannotBeEdited) {
    EXPECT_FALSE(informer->canRename(PArrInformer::linkOf(entryOf(drumTrack))));
    EXPECT_TRUE(informer->canRename(PArrInformer::linkOf(entryOf(keys))));
    EXPECT_TRUE(informer->renameObject(entryOf(keys), "Piano"));
    EXPECT_STREQ(keys->getName()->getChars(), "Piano");

    const int inFolder = drums->getNode()->getEventCount();
    CmLinkedList entries;
    entries.add(entryOf(drumTrack));
    EXPECT_EQ(informer->deleteEntries(entries), 2);
    EXPECT_EQ(drums->getNode()->getEventCount(), inFolder);
    CmLinkedList events;
    events.add(entryOf(kick));
    EXPECT_EQ(informer->deleteEntries(events), 1);
    EXPECT_EQ(drumTrack->getNode()->getEventCount(), 1);
    EXPECT_EQ(undoTitle(), "Remove");
}

TEST_F(TreeEditTest, AudioEventsMoveBetweenAudioTracksInOneStepButNotOntoAMidiTrack) {
    auto* second = new MAudioTrackFolder(root.get(), PDeviceLink(), "Percussion");
    static_cast<MListNode*>(root->getNode())->insertEvent(second);
    openBrowser();
    MAudioTrackEvent* target = second->getAudioTrackEvent();
    PArrBrowseLink* from = PArrInformer::linkOf(entryOf(drumTrack));
    PArrBrowseLink* to = PArrInformer::linkOf(entryOf(target));
    PArrBrowseLink* midi = PArrInformer::linkOf(entryOf(keys));
    PArrBrowseLink* kickLink = PArrInformer::linkOf(entryOf(kick));
    EXPECT_TRUE(informer->canAccept(kickLink, to));
    EXPECT_FALSE(informer->canAccept(kickLink, midi));
    CmLinkedList dragged;
    dragged.add(kickLink);
    dragged.add(PArrInformer::linkOf(entryOf(snare)));
    EXPECT_FALSE(informer->moveObjects(dragged, from, midi));
    const int steps = undoCount();
    EXPECT_TRUE(informer->moveObjects(dragged, from, to));
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(undoTitle(), "Move Events");
    EXPECT_EQ(target->getNode()->getEventCount(), 2);
    EXPECT_EQ(drumTrack->getNode()->getEventCount(), 0);
}

TEST_F(TreeEditTest, ASecondMarkerTrackIsNotAdded) {
    ASSERT_NE(markerTrack(), nullptr);
    informer->folderSelected(tree->getRoot(), *columns, true);
    insertKinds->removeAllItems();
    insertKinds->addItem("Marker");
    insertKinds->setValue(0);
    const int tracks = root->getNode()->getEventCount();
    const int steps = undoCount();
    informer->newEntryObject(tree->getRoot());
    EXPECT_EQ(root->getNode()->getEventCount(), tracks);
    EXPECT_EQ(undoCount(), steps);
}

TEST_F(TreeEditTest, AddOnTheMarkerTrackPutsAMarkerWithTheNextFreeIdAtTheSongPosition) {
    MMarkerTrackEvent* markers = markerTrack();
    ASSERT_NE(markers, nullptr);
    auto* device = dynamic_cast<PMarkerDevice*>(root->getMarkerDevice());
    const std::vector<MEvent*> before = eventsOf(markers);
    const std::int32_t id = device->getNextFreeId();
    songAt(7.5);
    const int steps = undoCount();
    add(markers);
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(undoTitle(), "Insert Marker");
    MMarkerEvent* added = nullptr;
    for (MEvent* event : eventsOf(markers))
        if (std::find(before.begin(), before.end(), event) == before.end()) added = dynamic_cast<MMarkerEvent*>(event);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->getId(), id);
    EXPECT_DOUBLE_EQ(TTime(markers->getTimeDomain(), added->getStart()).getValueIn(TTimeDomain::secondsDomain), 7.5);
    EXPECT_NE(device->getNextFreeId(), id) << "the ID is taken now";
    EXPECT_EQ(entryOf(markers)->countChildren(false), static_cast<int>(before.size()) + 1)
        << "the folder shows the new marker at once";
}

TEST_F(TreeEditTest, AClipDroppedOnAnAudioTrackBecomesAnEventAtTheSongPositionInOneStep) {
    songAt(6.0);
    const int steps = undoCount();
    const std::vector<MEvent*> before = eventsOf(drumTrack);
    CmLinkedList dropped;
    dropped.add(clip.get());
    ASSERT_TRUE(tree->insertObjects(entryOf(drumTrack), dropped));
    EXPECT_TRUE(dropped.isEmpty()) << "the browser takes the objects; the tree adds no entries of its own";
    EXPECT_EQ(tree->findEntryForObject(clip.get()), nullptr);
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(undoTitle(), "Insert");
    const std::vector<MEvent*> after = eventsOf(drumTrack);
    ASSERT_EQ(after.size(), before.size() + 1);
    MAudioEvent* added = nullptr;
    for (MEvent* event : after)
        if (std::find(before.begin(), before.end(), event) == before.end()) added = dynamic_cast<MAudioEvent*>(event);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->getClip(), clip.get());
    EXPECT_NEAR(informer->getEditContext(entryOf(drumTrack))->getStart(added), 6.0, 1e-6);

    root->getHistory()->undo();
    EXPECT_EQ(eventsOf(drumTrack), before);
}

TEST_F(TreeEditTest, OnlyAnEnabledTrackOrPartTakesDroppedObjectsAndOnlyThoseItsLevelAccepts) {
    struct Case {
        const char* what;
        const MEvent* target;
        bool disabled;
        bool answer;
    };
    const Case cases[] = {
        { "a note is no folder for a drop", note, false, false },
        { "a disabled audio track", drumTrack, true, false },
        { "a MIDI track takes no clip", keys, false, true },
        { "a MIDI part takes no clip", riff, false, true },
    };
    for (const Case& c : cases) {
        const_cast<MEvent*>(c.target)->setDisabled(c.disabled);
        const int steps = undoCount();
        CmLinkedList dropped;
        dropped.add(clip.get());
        EXPECT_EQ(informer->insertObjects(dropped, entryOf(c.target)), c.answer) << c.what;
        EXPECT_EQ(undoCount(), steps) << c.what;
        const_cast<MEvent*>(c.target)->setDisabled(false);
    }
    EXPECT_EQ(drumTrack->getNode()->getEventCount(), 2);
}

TEST_F(TreeEditTest, ADroppedEventIsInsertedAsACopyAndTheOriginalStaysWhereItWas) {
    MEvent* automation = nullptr;
    for (MEvent* event : eventsOf(drums))
        if (event->isKindOf("MAutomationTrackEvent")) automation = event;
    ASSERT_NE(automation, nullptr);
    ASSERT_NE(automation->getNode(), nullptr);
    auto* point = new MParamEvent(1.0, 0, 0.25f, false);
    static_cast<MListNode*>(automation->getNode())->insertEvent(point);
    openBrowser();
    songAt(3.0);
    const int steps = undoCount();
    CmLinkedList dropped;
    dropped.add(point);
    ASSERT_TRUE(informer->insertObjects(dropped, entryOf(automation)));
    EXPECT_EQ(undoCount(), steps + 1);
    const std::vector<MEvent*> points = eventsOf(automation);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(point->getStart(), 1.0) << "the dropped point itself is left alone";
    MEvent* copy = points[0] == point ? points[1] : points[0];
    EXPECT_NE(copy, point);
    EXPECT_FLOAT_EQ(static_cast<MParamEvent*>(copy)->getValue(), 0.25f);
    EXPECT_NEAR(informer->getEditContext(entryOf(automation))->getStart(copy), 3.0, 1e-6);
}
