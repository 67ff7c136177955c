// The track list: lane heights and zoom, lanes following the project's tracks,
// moving lanes, undoable lane actions, the stored form and saved layouts.

#include "timeedit/PTrackList.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "engine/MPartNode.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "engine/MTrackList.h"
#include "graphed/GAction.h"
#include "gui/grid/UScale.h"
#include "gui/values/UIntValue.h"
#include "timeedit/PTrackListEntry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

MTrackEvent* newTrack(const char* name) {
    FSharedHolder<MPartNode> node(new MPartNode(name));
    return new MTrackEvent(node.get(), nullptr);
}

// A project root with named top-level tracks and the track list it owns.
class TrackListTest : public ::testing::Test {
protected:
    void SetUp() override { root.reset(new MRoot("Song")); }

    MTrackEvent* addTrack(const char* name, MListNode* into = nullptr) {
        MTrackEvent* track = newTrack(name);
        (into ? into : static_cast<MListNode*>(root->getNode()))->insertEvent(track);
        return track;
    }
    PTrackList* list() const { return static_cast<PTrackList*>(root->getTrackListState()); }
    void tracksChanged() {
        root->getNode()->setChangeFlag(PTrackList::tracksChangedFlag, true);
        list()->update(root.get(), 1);
    }
    std::vector<MEvent*> laneTracks() const {
        std::vector<MEvent*> tracks;
        for (int index = 0; index < list()->countEntries(); ++index)
            tracks.push_back(list()->entryAt(index)->getTrack());
        return tracks;
    }
    int rowEnd(int row) const {
        int end = 0;
        list()->getRowScale()->getItemEnd(row, end);
        return end;
    }

    FSharedHolder<MRoot> root;
};

TEST_F(TrackListTest, TheRootOwnsATrackListThatItIsTheSourceOf) {
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(list()->getSource(), root.get());
    EXPECT_EQ(list()->getHeightZoom()->getValue(), PTrackList::initialZoom);
    EXPECT_EQ(list()->getRowScale()->getDefaultSize(), PTrackList::defaultRowSize);
}

TEST_F(TrackListTest, LaneHeightsFollowTheSinglePrecisionZoomFactor) {
    struct Case {
        int zoom;
        int base;
        int shown;
    };
    const Case cases[] = {
        { 110, 35, 34 },  // the factor lies just below 1.0
        { 10, 35, 69 },
        { 200, 35, 21 },  // 3 raised to the minimum
        { 10, 300, 400 },  // the maximum, not 599
    };
    FSharedHolder<MTrackEvent> track(newTrack("Bass"));
    for (const Case& c : cases) {
        track->setSecondValue(c.base);
        list()->getHeightZoom()->setValue(c.zoom);
        FSharedHolder<PTrackListEntry> entry(new PTrackListEntry(track.get(), list()));
        EXPECT_EQ(entry->getHeight(), c.shown) << "zoom " << c.zoom << " base " << c.base;
    }
}

TEST_F(TrackListTest, SetHeightRoundsTheBaseUpSoTheLaneShowsThePixels) {
    list()->appendTrack(addTrack("Bass"));
    PTrackListEntry* entry = list()->entryAt(0);
    for (auto [pixels, base] : { std::pair { 100, 101 }, std::pair { 35, 36 } }) {
        entry->setHeight(pixels);
        EXPECT_EQ(entry->getBaseHeight(), base);
        EXPECT_EQ(entry->getHeight(), pixels);
        EXPECT_EQ(entry->getTrack()->getSecondValue(), pixels) << "the track keeps the lane height";
        EXPECT_EQ(rowEnd(1), pixels) << "row 1 is lane 0";
    }
}

TEST_F(TrackListTest, ZoomStepsTheSelectedLanesOnly) {
    for (const char* name : { "A", "B" }) list()->appendTrack(addTrack(name));
    PTrackListEntry* selected = list()->entryAt(0);
    selected->setSelected(true);
    const struct {
        int from;
        int mode;
        int to;
    } cases[] = {
        { 36, PTrackList::zoomIn, 100 },  { 100, PTrackList::zoomOut, 36 }, { 21, PTrackList::zoomOut, 21 },
        { 400, PTrackList::zoomIn, 400 }, { 200, PTrackList::zoomIn, 300 },
    };
    for (const auto& c : cases) {
        selected->setHeight(c.from);
        list()->zoomTracks(c.mode);
        EXPECT_EQ(selected->getHeight(), c.to) << c.from << " mode " << c.mode;
        EXPECT_EQ(list()->entryAt(1)->getHeight(), 34) << "an unselected lane keeps its height";
    }
}

TEST_F(TrackListTest, ZoomTracksExclusiveOnElevenLanes) {
    for (int index = 0; index < 11; ++index) list()->appendTrack(addTrack("Lane"));
    list()->entryAt(3)->setSelected(true);
    list()->zoomTracks(PTrackList::zoomExclusive);
    for (int index = 0; index < 11; ++index)
        EXPECT_EQ(list()->entryAt(index)->getHeight(), index == 3 ? 200 : 21) << index;
    list()->zoomTracks(PTrackList::zoomExclusive);
    EXPECT_EQ(list()->entryAt(3)->getHeight(), 350) << "a lane of at least 199 grows to 350";

    list()->removeEntry(list()->entryAt(10));
    list()->zoomTracks(PTrackList::zoomExclusive);
    EXPECT_EQ(list()->entryAt(0)->getHeight(), 36) << "ten lanes or fewer keep 36";
}

TEST_F(TrackListTest, RowsStackTheLanesAndInsertEntryAppendsOutsideTheList) {
    MTrackEvent* a = addTrack("A");
    MTrackEvent* b = addTrack("B");
    MTrackEvent* c = addTrack("C");
    list()->appendTrack(a);
    list()->entryAt(0)->setHeight(100);
    for (int index : { -1, 1 }) {
        FSharedHolder<PTrackListEntry> entry(new PTrackListEntry(index < 0 ? b : c, list()));
        if (index > 0) index = list()->countEntries();
        EXPECT_TRUE(list()->insertEntry(index, entry.get()));
    }
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { a, b, c }));
    EXPECT_EQ(rowEnd(1), 100);
    EXPECT_EQ(rowEnd(2), 134);
    EXPECT_EQ(rowEnd(3), 168);
    EXPECT_EQ(rowEnd(4), 203) << "rows past the last lane have the default size";
    list()->insertTrackBefore(b, c);
    list()->insertTrackAfter(a, c);
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { a, c, c, b, c }));
    EXPECT_EQ(list()->countEntriesOfTrack(c), 3);
    EXPECT_EQ(list()->indexOfEntry(list()->findEntryOccurrence(c, 2)), 4);
    EXPECT_TRUE(list()->removeTrack(c));
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { a, b }));
}

TEST_F(TrackListTest, TheListFollowsTheProjectsTracksInOrder) {
    MTrackEvent* a = addTrack("A");
    MTrackEvent* b = addTrack("B");
    tracksChanged();
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { a, b }));

    // A folder's inner track gets its lane from the folder's header; the update keeps it in project order.
    auto* folderNode = new MTrackList("Folder");
    FSharedHolder<MTrackEvent> folder(new MTrackEvent(folderNode, nullptr));
    folderNode->release();
    folder->retain();
    static_cast<MListNode*>(root->getNode())->insertEvent(folder.get());
    MTrackEvent* inner = addTrack("Inner", folderNode);
    list()->prependTrack(inner);
    MTrackEvent* c = addTrack("C");
    tracksChanged();
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { a, b, folder.get(), inner, c }));

    static_cast<MListNode*>(root->getNode())->removeEvent(b);
    b->release();
    tracksChanged();
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { a, folder.get(), inner, c }));

    // Moving the folder onto its own inner track's lane does nothing.
    list()->moveEntry(list()->entryAt(1), 2);
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { a, folder.get(), inner, c }));
}

TEST_F(TrackListTest, MovingALaneMovesTheTrackAndTheLanesFollow) {
    MTrackEvent* a = addTrack("A");
    MTrackEvent* b = addTrack("B");
    MTrackEvent* c = addTrack("C");
    tracksChanged();
    list()->moveEntry(list()->entryAt(2), 0);
    tracksChanged();
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { c, a, b }));
    list()->moveEntry(list()->entryAt(0), 2);
    tracksChanged();
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { a, b, c }));

    // Two lanes of one track trade places directly.
    list()->appendTrack(a);
    PTrackListEntry* second = list()->entryAt(3);
    list()->moveEntry(second, 0);
    EXPECT_EQ(list()->entryAt(0), second);
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { a, a, b, c }));
}

TEST_F(TrackListTest, LaneActionsPerformUndoAndRedo) {
    MTrackEvent* a = addTrack("A");
    MTrackEvent* b = addTrack("B");
    list()->appendTrack(a);
    auto send = [&](GAction* action, int message) {
        FMessage carrier(message);
        carrier.addObjectAttribute(GAction::actionAttribute, action, false);
        return list()->handleMessage(&carrier);
    };

    FSharedHolder<GAction> add(new GAction("Edit", "AddEntry"));
    add->addIntAttribute("Index", 0);
    add->addObjectAttribute("Track", b, true);
    EXPECT_EQ(send(add.get(), GAction::doMessage), 1);
    EXPECT_TRUE(add->isReversible());
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { b, a }));
    EXPECT_EQ(send(add.get(), GAction::undoMessage), 1);
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { a }));
    EXPECT_EQ(send(add.get(), GAction::redoMessage), 1);
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { b, a }));

    FSharedHolder<GAction> remove(new GAction("Edit", "RemoveEntry"));
    remove->addObjectAttribute("Track", a, true);
    EXPECT_EQ(send(remove.get(), GAction::doMessage), 1);
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { b }));
    EXPECT_EQ(send(remove.get(), GAction::undoMessage), 1);
    EXPECT_EQ(laneTracks(), (std::vector<MEvent*> { b, a }));

    FSharedHolder<GAction> height(new GAction("Edit", "TrackHeight"));
    height->addIntAttribute("Index", 1);
    height->addIntAttribute("Height", 100);
    EXPECT_EQ(send(height.get(), GAction::doMessage), 1);
    EXPECT_FALSE(height->isReversible());
    EXPECT_EQ(list()->entryAt(1)->getHeight(), 100);
    EXPECT_EQ(height->getIntAttribute("Height"), 34);
    EXPECT_EQ(send(height.get(), GAction::undoMessage), 1);
    EXPECT_EQ(list()->entryAt(1)->getHeight(), 34);

    FSharedHolder<GAction> color(new GAction("Edit", "TrackColor"));
    color->addIntAttribute("Index", 0);
    color->addObjectAttribute("Color", new UColor(UColor::fromRgb(0x336699)), true);
    EXPECT_EQ(send(color.get(), GAction::doMessage), 1);
    EXPECT_EQ(b->getFirstValue(), 0x336699);
    EXPECT_EQ(send(color.get(), GAction::undoMessage), 1);
    EXPECT_EQ(b->getFirstValue(), 0);

    FSharedHolder<GAction> other(new GAction("Edit", "Unknown"));
    EXPECT_EQ(send(other.get(), GAction::doMessage), 0);
}

TEST_F(TrackListTest, CommandsZoomAndAnswerQueries) {
    list()->appendTrack(addTrack("A"));
    list()->entryAt(0)->setSelected(true);
    EXPECT_TRUE(list()->entryAt(0)->getTrack()->isSelected()) << "the selection is the track's";
    FSharedHolder<GAction> zoom(new GAction("Edit", "Zoom In Tracks"));
    FMessage query(GAction::canPerformMessage);
    query.addObjectAttribute(GAction::actionAttribute, zoom.get(), false);
    EXPECT_EQ(list()->handleMessage(&query), 1);
    EXPECT_EQ(list()->entryAt(0)->getHeight(), 34) << "a query changes nothing";
    FMessage command(GAction::submitMessage);
    command.addObjectAttribute(GAction::actionAttribute, zoom.get(), false);
    EXPECT_EQ(list()->handleMessage(&command), 1);
    EXPECT_EQ(list()->entryAt(0)->getHeight(), 36);
}

TEST_F(TrackListTest, TheListIsStoredAfterTheTracksItRefersTo) {
    addTrack("A");
    MTrackEvent* b = addTrack("B");
    tracksChanged();
    list()->entryAt(1)->setHeight(100);
    list()->entryAt(1)->setColor(UColor::fromRgb(0x102030));
    list()->entryAt(1)->setSelected(true);
    b->setSelected(false);

    // As in the project's stored form: the tracks first, the lanes referring to them.
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeSharedObject(root->getNode()));
        ASSERT_TRUE(writer.writeSharedObject(list()));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> tracks(reader.readSharedObject("MTrackList"));
    FSharedHolder<CmObject> back(reader.readSharedObject("PTrackList"));
    ASSERT_EQ(reader.getError(), 0);
    ASSERT_TRUE(tracks && back);
    auto* read = static_cast<PTrackList*>(back.get());
    ASSERT_EQ(read->countEntries(), 2);
    EXPECT_EQ(read->entryAt(0)->getTrack()->getName()->getChars(), std::string("A"));
    EXPECT_EQ(read->entryAt(1)->getTrack(), static_cast<MTrackList*>(tracks.get())->getEventAt(1))
        << "the lane refers to the track read before it";
    EXPECT_EQ(read->entryAt(1)->getHeight(), 100);
    EXPECT_EQ(read->entryAt(1)->getColor().getRgb(), 0x102030u);
    EXPECT_TRUE(read->entryAt(1)->isSelected());
    EXPECT_TRUE(read->entryAt(1)->getTrack()->isSelected()) << "a selected lane selects its track when read";
    int end = 0;
    read->getRowScale()->getItemEnd(2, end);
    EXPECT_EQ(end, 134) << "the rows are laid out after reading";
}

TEST_F(TrackListTest, ALayoutGivesEachTrackOccurrenceItsOwnHeight) {
    MTrackEvent* a = addTrack("A");
    MTrackEvent* b = addTrack("B");
    tracksChanged();
    list()->appendTrack(a);  // shown twice
    list()->entryAt(0)->setHeight(100);
    list()->entryAt(2)->setHeight(200);
    FMemoryStream stream;
    ASSERT_TRUE(list()->writeLayout(&stream));

    for (int index = 0; index < 3; ++index) list()->entryAt(index)->setHeight(50);
    stream.rewind();
    ASSERT_TRUE(list()->readLayout(&stream, false));
    EXPECT_EQ(list()->entryAt(0)->getHeight(), 100) << "the first item goes to the first entry";
    EXPECT_EQ(list()->entryAt(1)->getHeight(), 34);
    EXPECT_EQ(list()->entryAt(2)->getHeight(), 200) << "the second to the second";

    stream.rewind();
    for (int index = 0; index < 3; ++index) list()->entryAt(index)->setHeight(50);
    ASSERT_TRUE(list()->readLayout(&stream, true));
    EXPECT_EQ(list()->entryAt(0)->getHeight(), 50) << "a discarded layout changes nothing";
    EXPECT_EQ(stream.remaining(), 0) << "but is read whole";
    (void)b;
}

TEST_F(TrackListTest, CountsFromAFileAreCheckedAgainstTheBytesLeft) {
    for (std::int32_t count : { -1, 2, 0x7FFFFFFF }) {
        FMemoryStream layout;
        layout.writeLong(count);
        layout.writeLong(1);  // one word: not even one item
        layout.rewind();
        EXPECT_FALSE(list()->readLayout(&layout, false)) << count;
    }
    FMemoryStream stored;
    stored.writeLong(1000000);
    stored.rewind();
    FStreamArchive reader(&stored, false);
    PTrackList fresh;
    EXPECT_FALSE(fresh.readFrom(&reader));
    EXPECT_EQ(fresh.countEntries(), 0);
}

}  // namespace
