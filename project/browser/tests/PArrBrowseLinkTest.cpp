// The browser's links: how each project object is classified, which links get
// an edit context, how the tree finds an event's entry by its data node, and
// that a copied link owns its references.

#include "project/browser/PArrBrowseLink.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "graphed/GTreeEntry.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiProgramChange.h"
#include "midi/MMidiSysex.h"
#include "midi/MMidiTrackEvent.h"
#include "project/browser/tests/BrowserProject.h"
#include "transport/TSignatureAccessor.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTimeSignature.h"

#include <gtest/gtest.h>

namespace {

using L = PArrBrowseLink;

class BrowseLinkTest : public BrowserProject {
protected:
    L* linkOf(const CmObject* object) { return PArrInformer::linkOf(entryOf(object)); }
};

}  // namespace

TEST_F(BrowseLinkTest, EventsAreClassifiedByTheirClassAndTheirParent) {
    struct Case {
        const char* name;
        const CmObject* object;
        std::uint32_t kind;
        bool context;
    };
    const Case cases[] = {
        { "note in a part", note, L::eventKind | L::midiEventKind | L::noteKind, false },
        { "program change in a part", program, L::eventKind | L::midiEventKind, false },
        { "sysex in a part", sysex, L::eventKind | L::midiEventKind, false },
        { "MIDI part", riff, L::eventKind | L::partKind | L::midiPartKind, true },
        { "MIDI track", keys, L::eventKind | L::trackKind | L::midiTrackKind, true },
        { "folder track", drums, L::eventKind | L::trackKind | L::folderTrackKind, true },
        { "audio track", drumTrack, L::eventKind | L::trackKind | L::audioTrackKind, true },
        { "audio event", snare, L::eventKind | L::audioEventKind, true },
        // The project root is a part event that holds the tracks.
        { "root", root.get(), L::eventKind | L::partKind, true },
    };
    for (const Case& c : cases) {
        L* link = linkOf(c.object);
        ASSERT_NE(link, nullptr) << c.name;
        EXPECT_EQ(link->getKind(), c.kind) << c.name;
        EXPECT_EQ(link->getContext() != nullptr, c.context) << c.name;
    }
}

TEST_F(BrowseLinkTest, SignatureTrackHasNoKindAndItsEntriesHaveTheSignatureKind) {
    TSignatureTrack* signatures = root->getSignatureTrack();
    L* track = linkOf(signatures);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->getKind(), 0u);
    EXPECT_FALSE(track->isEventLink());
    FSharedHolder<TSignatureAccessor> reader(new TSignatureAccessor(signatures, TSignatureAccessor::readMode));
    const TTimeSignature* first = reader->first();
    ASSERT_NE(first, nullptr);
    L* entry = linkOf(first);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getKind(), L::signatureKind);
    EXPECT_EQ(entry->getContext(), nullptr);
}

TEST_F(BrowseLinkTest, AnAudioEventIsFoundByItsClipAndShowsItsChildrenInTheClipsTime) {
    GTreeEntry* byClip = entryOf(kick->getNode());
    ASSERT_NE(byClip, nullptr);
    EXPECT_EQ(PArrInformer::linkOf(byClip)->getEvent(), kick);
    MEditContext* context = linkOf(kick)->getContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->getNode(), kick->getNode());
    EXPECT_EQ(context->getRoot(), root.get());
}

TEST_F(BrowseLinkTest, TheOwningTrackIsFoundAboveEventsWithoutContext) {
    EXPECT_EQ(linkOf(note)->getOwningTrack(), keys);
    EXPECT_EQ(linkOf(keys)->getOwningTrack(), keys);
    EXPECT_EQ(linkOf(root->getSignatureTrack())->getOwningTrack(), nullptr);
}

TEST_F(BrowseLinkTest, ACopyHoldsItsOwnReferencesToTheEventAndTheContext) {
    L* original = linkOf(kick);
    MEditContext* context = original->getContext();
    const int eventCount = kick->getRefCount();
    const int contextCount = context->getRefCount();
    FSharedHolder<L> copy(static_cast<L*>(original->clone()));
    EXPECT_EQ(kick->getRefCount(), eventCount + 1);
    EXPECT_EQ(context->getRefCount(), contextCount + 1);
    EXPECT_EQ(copy->getKind(), original->getKind());
    EXPECT_TRUE(copy->isEqual(original));
    copy.reset();
    EXPECT_EQ(kick->getRefCount(), eventCount);
    EXPECT_EQ(context->getRefCount(), contextCount);
}
