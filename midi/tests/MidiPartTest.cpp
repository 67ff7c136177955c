// MIDI parts: their node, copies, stored records and what they accept.

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "engine/MEventEditHandler.h"
#include "engine/MListNode.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPart.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiTrackKind.h"
#include "transport/TTimeDomain.h"

#include <gtest/gtest.h>

namespace {

FSharedHolder<MMidiPartEvent> newPart(const char* name) {
    FSharedHolder<MMidiPartEvent> part(new MMidiPartEvent(name, TTimeDomain::secondsDomain));
    auto* note = new MMidiNote();
    note->setStart(0.5);
    static_cast<MListNode*>(part->getNode())->insertEvent(note);
    return part;
}

}  // namespace

TEST(MMidiPartEvent, ANewPartHasItsNodeAndNoAttribute) {
    FSharedHolder<MMidiPartEvent> part = newPart("Verse");
    ASSERT_NE(part->getNode(), nullptr);
    EXPECT_TRUE(part->getNode()->isKindOf("MMidiPart"));
    EXPECT_STREQ(part->getName()->getChars(), "Verse");
    EXPECT_EQ(part->getPartAttribute(), -1);
    EXPECT_EQ(part->getOffset(), 0.0);
    EXPECT_TRUE(part->isPlayable());
    part->setMuted(true);
    EXPECT_FALSE(part->isPlayable());
}

TEST(MMidiPartEvent, CopiesShareOrOwnTheNodeByMode) {
    FSharedHolder<MMidiPartEvent> part = newPart("Verse");
    part->setPartAttribute(3);
    part->setOffset(1.5);
    FSharedHolder<MEvent> empty(part->duplicate(MEvent::dataLessCopy));
    ASSERT_TRUE(empty);
    EXPECT_NE(empty->getNode(), part->getNode());
    EXPECT_STREQ(empty->getName()->getChars(), "Verse");
    EXPECT_EQ(static_cast<MListNode*>(empty->getNode())->getEventCount(), 0);
    EXPECT_EQ(static_cast<MMidiPartEvent*>(empty.get())->getPartAttribute(), 3);
    FSharedHolder<MEvent> shared(part->duplicate(MEvent::sharedDataCopy));
    EXPECT_EQ(shared->getNode(), part->getNode());
    FSharedHolder<CmObject> cloned(part->clone());
    auto* own = static_cast<MMidiPartEvent*>(cloned.get());
    EXPECT_NE(own->getNode(), part->getNode());
    EXPECT_EQ(static_cast<MListNode*>(own->getNode())->getEventCount(), 1);
    EXPECT_EQ(own->getOffset(), 1.5);
}

TEST(MMidiPartEvent, AStoredPartComesBackMarkedWithItsAttribute) {
    FSharedHolder<MMidiPartEvent> part = newPart("Chorus");
    part->setPartAttribute(7);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(part.get(), false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<CmObject> back(reader.readObject("MMidiPartEvent", false));
    ASSERT_TRUE(back && back->isClass("MMidiPartEvent"));
    auto* read = static_cast<MMidiPartEvent*>(back.get());
    EXPECT_EQ(read->getPartAttribute(), 7);
    EXPECT_TRUE(read->hasFlag(MMidiPartEvent::readFromProjectFlag));
    EXPECT_FALSE(part->hasFlag(MMidiPartEvent::readFromProjectFlag));
    ASSERT_NE(read->getNode(), nullptr);
    EXPECT_TRUE(read->getNode()->isKindOf("MMidiPart"));
    EXPECT_EQ(static_cast<MListNode*>(read->getNode())->getEventCount(), 1);
}

TEST(MMidiPartEvent, ThePartTakesOnlyMidiEvents) {
    FSharedHolder<MMidiPartEvent> part = newPart("Verse");
    MEventEditHandler* handler = part->getEditHandler();
    FSharedHolder<MMidiNote> note(new MMidiNote());
    FSharedHolder<MMidiPartEvent> otherPart = newPart("Audio stand-in");
    EXPECT_TRUE(handler->canAccept(nullptr, part.get(), note.get()));
    EXPECT_FALSE(handler->canAccept(nullptr, part.get(), otherPart.get()));
    EXPECT_FALSE(handler->canAccept(nullptr, part.get(), nullptr));
}

TEST(MMidiPartEvent, AFirstParentGivesThePartItsTimeDomain) {
    FSharedHolder<MListNode> track(new MListNode("Track"));
    const TTimeDomain samples(3, 44100.0);
    track->setTimeDomain(samples);
    FSharedHolder<MMidiPartEvent> part = newPart("Verse");
    part->setFlag(MEvent::noGapClosingFlag, true);
    part->retain();
    track->insertEvent(part.get());
    EXPECT_EQ(part->getNode()->getTimeDomain().getKind(), 3);
    EXPECT_EQ(part->getNode()->getTimeDomain().getFactor(), samples.getFactor());
    EXPECT_FALSE(part->hasFlag(MEvent::noGapClosingFlag));
}

TEST(MMidiTrackKind, ADroppedPartInSecondsGetsAMidiTrackInSeconds) {
    FSharedHolder<MMidiPartEvent> seconds = newPart("Dropped");
    FSharedHolder<MMidiPartEvent> samples(new MMidiPartEvent("Samples", TTimeDomain(3, 44100.0)));
    FSharedHolder<MMidiNote> note(new MMidiNote());
    MMidiTrackKind& kind = MMidiTrackKind::get();
    EXPECT_TRUE(kind.accepts(seconds.get(), nullptr));
    EXPECT_FALSE(kind.accepts(samples.get(), nullptr));
    EXPECT_FALSE(kind.accepts(note.get(), nullptr));
    FSharedHolder<MEvent> track(kind.create(seconds.get(), nullptr));
    ASSERT_TRUE(track && track->isKindOf("MMidiTrackEvent"));
    EXPECT_STREQ(track->getName()->getChars(), "MIDI");
    EXPECT_EQ(track->getNode()->getTimeDomain().getKind(), 1);
    EXPECT_EQ(kind.create(samples.get(), nullptr), nullptr);
}
