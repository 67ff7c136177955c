// The browser's tree edits: adding tempo changes, signatures and parts under
// the folder shown, removing entries (never an audio track), renaming in place
// and moving audio events between audio tracks.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/CmLinkedList.h"
#include "devices/PDeviceLink.h"
#include "engine/MEditContext.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GTreeEntry.h"
#include "gui/grid/UColumnList.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrackEvent.h"
#include "program/project/browser/PArrBrowseLink.h"
#include "program/project/browser/tests/BrowserProject.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeSignature.h"
#include "transport/editors/PTempoTrack.h"

#include <gtest/gtest.h>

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
    auto* device = dynamic_cast<PMarkerDevice*>(root->getMarkerDevice());
    ASSERT_NE(device, nullptr);
    MEvent* markers = device->getTrack();
    ASSERT_NE(markers, nullptr);
    if (!markers->getParent()) {
        markers->retain();
        static_cast<MListNode*>(root->getNode())->insertEvent(markers);
    }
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
