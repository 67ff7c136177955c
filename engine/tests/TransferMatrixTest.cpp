// The transfer matrix: tracks by view index, groups carried along, and the
// references it holds.

#include "engine/MContext.h"
#include "engine/MTransferMatrix.h"
#include "engine/MTransferTrack.h"
#include "engine/MVirtualGroup.h"
#include "engine/MVirtualGroupEvent.h"
#include "engine/tests/RootTestTree.h"

#include <gtest/gtest.h>

namespace {

class TransferMatrixTest : public testing::Test {
protected:
    TransferMatrixTest() {
        for (const char* name : { "Drums", "Bass", "Keys" }) {
            MTrackEvent* track = newTrackEvent(root.get(), name);
            track->setLength(100.0);
            static_cast<MListNode*>(root->getNode())->insertEvent(track);
            tracks.push_back(track);
            FSharedHolder<MContext> level(new MContext(rootContext.get(), track));
            contexts.emplace_back(std::move(level));
        }
    }
    NoteEvent* note(int track, double start) {
        auto* event = new NoteEvent(start, 1.0);
        static_cast<MListNode*>(tracks[static_cast<std::size_t>(track)]->getNode())->insertEvent(event);
        return event;
    }
    MContext* context(int track) const { return contexts[static_cast<std::size_t>(track)].get(); }

    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    std::vector<MEvent*> tracks;
    std::vector<FSharedHolder<MContext>> contexts;
};

TEST_F(TransferMatrixTest, ViewsWithSelectedEventsBecomeTracksWithTheirIndex) {
    NoteEvent* first = note(0, 2.0);
    NoteEvent* third = note(2, 5.0);
    FSharedHolder<MTransferMatrix> matrix(new MTransferMatrix);
    matrix->buildFrom(root.get(), { { context(0), { first } }, { context(1), {} }, { context(2), { third } } });
    ASSERT_EQ(matrix->getTrackCount(), 2);
    EXPECT_EQ(matrix->getTrackAt(0)->getIndex(), 0);
    EXPECT_EQ(matrix->getTrackAt(1)->getIndex(), 2);
    EXPECT_EQ(matrix->getFirstTrackIndex(), 0);
    EXPECT_DOUBLE_EQ(matrix->getStart(), 2.0);
    EXPECT_DOUBLE_EQ(matrix->getLength(), 4.0);
    EXPECT_DOUBLE_EQ(matrix->getTrackAt(1)->getEvents().front()->getStart(), 3.0) << "relative to the range";
    EXPECT_EQ(matrix->findTrack(nullptr), matrix->getTrackAt(0));
    EXPECT_EQ(matrix->findTrack("MTrackEvent"), matrix->getTrackAt(0));
    EXPECT_EQ(matrix->findTrack("MMarkerTrackEvent"), nullptr);
    EXPECT_EQ(MTransferMatrix().getFirstTrackIndex(), -1);
    EXPECT_FALSE(matrix->addTrack(nullptr));
}

TEST_F(TransferMatrixTest, OneMatrixGroupPerSourceGroup) {
    NoteEvent* a = note(0, 1.0);
    NoteEvent* b = note(1, 2.0);
    NoteEvent* c = note(1, 4.0);
    MEvent* beat = root->createVirtualGroup("Beat");
    beat->getNode()->insertEvent(a);
    beat->getNode()->insertEvent(b);
    MEvent* other = root->createVirtualGroup("Other");
    other->getNode()->insertEvent(c);
    FSharedHolder<MTransferMatrix> matrix(new MTransferMatrix);
    matrix->buildFrom(root.get(), { { context(0), { a } }, { context(1), { b, c } } });
    ASSERT_EQ(matrix->getVirtualGroupCount(), 2);
    MEvent* copyOfA = matrix->getTrackAt(0)->getEvents()[0];
    MEvent* copyOfB = matrix->getTrackAt(1)->getEvents()[0];
    MEvent* copyOfC = matrix->getTrackAt(1)->getEvents()[1];
    MVirtualGroupEvent* group = matrix->findVirtualGroupOf(copyOfA);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(matrix->findVirtualGroupOf(copyOfB), group);
    EXPECT_STREQ(group->getNode()->getNameText().getChars(), "Beat");
    EXPECT_NE(matrix->findVirtualGroupOf(copyOfC), group);
    EXPECT_EQ(root->findVirtualGroupOf(copyOfA), nullptr) << "the copies belong to no project";
    EXPECT_TRUE(matrix->removeVirtualGroup(group));
    EXPECT_FALSE(copyOfA->hasFlag(MEvent::inVirtualGroupFlag));
    EXPECT_FALSE(matrix->removeVirtualGroup(group));
    group->release();
}

TEST_F(TransferMatrixTest, EveryEntryIsReleasedOnceAlsoAfterACopy) {
    FSharedHolder<FShared> clip(new FShared);
    clip->retain();
    {
        FSharedHolder<MTransferMatrix> matrix(new MTransferMatrix);
        matrix->addEntry({ 3.0, clip.get() });
        EXPECT_EQ(clip->getRefCount(), 2);
        {
            FSharedHolder<CmObject> copy(matrix->clone());
            EXPECT_EQ(clip->getRefCount(), 3);
        }
        EXPECT_EQ(clip->getRefCount(), 2);
    }
    EXPECT_EQ(clip->getRefCount(), 1);
}

}  // namespace
