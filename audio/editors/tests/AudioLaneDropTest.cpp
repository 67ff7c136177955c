// Drops on audio lanes in the track view list: a part dragged from its own
// lane is refused over an audio lane, a clip dropped with Shift replaces the
// audio of the event under it and nothing on an empty stretch, and a clip
// dropped below the last lane makes an audio track that undo takes away.

#include "audio/MAudioTrackCreator.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/PPathToAudioFileFilter.h"
#include "audio/editors/tests/AudioLaneFixture.h"
#include "devices/PAudioDevice.h"
#include "devices/PStudio.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MEventEditHandler.h"
#include "engine/MTrackKindRegistry.h"
#include "graphed/GAction.h"
#include "graphed/GSelection.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UConverter.h"
#include "gui/dragdrop/UDragPack.h"
#include "platform/win/DropData.h"
#include "platform/win/Keys.h"
#include "storage/FNFileSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

class AnyEventHandler : public MEventEditHandler {
public:
    bool canAccept(MContext*, MEvent*, CmObject* object) override { return object && object->isKindOf("MEvent"); }
};

class AudioLaneDropTest : public AudioLaneTest {
protected:
    void SetUp() override {
        AudioLaneTest::SetUp();
        parts = addTrack("Parts");
        tracksChanged();
        lane(0)->getContext()->setEditHandler(std::make_unique<AnyEventHandler>());
        vox = addAudioTrack("Vox");
        first = soxClip("first.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 200");
        second = soxClip("second.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 400");
    }

    // The project as it prints itself, with the clip each audio event plays.
    std::string dump() const {
        std::ostringstream out;
        MDataNode* tracks = root->getNode();
        tracks->printOn(out);
        for (int i = 0; i < tracks->getEventCount(); ++i) {
            auto* folder = dynamic_cast<MAudioTrackFolder*>(tracks->getEventAt(i));
            MDataNode* events = folder ? folder->getAudioTrackEvent()->getNode() : nullptr;
            for (int j = 0; events && j < events->getEventCount(); ++j)
                if (auto* audio = dynamic_cast<MAudioEvent*>(events->getEventAt(j)))
                    out << i << ": " << (audio->getClip() == first ? "first" : "second") << "\n";
        }
        return out.str();
    }
    std::string topUndoTitle() const {
        GAction* top = root->getHistory()->peekUndo();
        return top ? top->getTitle().getChars() : "";
    }
    // The last step undone and redone leaves the project as before and after it.
    void expectUndoAndRedo(const std::string& before) {
        const std::string after = dump();
        root->getHistory()->undo();
        tracksChanged();
        EXPECT_EQ(dump(), before) << "undone";
        root->getHistory()->redo();
        tracksChanged();
        EXPECT_EQ(dump(), after) << "redone";
    }

    MTrackEvent* parts { nullptr };
    MAudioTrackFolder* vox { nullptr };
    PAudioClip* first { nullptr };
    PAudioClip* second { nullptr };
    UView elsewhere;
};

TEST_F(AudioLaneDropTest, APartDraggedFromItsLaneIsRefusedOverAnAudioLaneThatTakesAClip) {
    MEvent* part = addEvent(parts, 10.0, 5.0);
    settle();
    GSelection* selection = list->getSelection();
    selection->removeAll();
    selection->add(part);
    UPoint press = inList(0, 120, 10);
    list->localToScreen(press);
    UController::get()->setLastClickPosition(press);
    FSharedHolder<UDragPack> pack(new UDragPack(nullptr, list, 0));
    EXPECT_TRUE(list->findDropTarget(inList(0, 200, 10), pack.get())) << "along its own lane";
    EXPECT_FALSE(list->findDropTarget(inList(1, 200, 10), pack.get())) << "onto the audio lane";
    EXPECT_TRUE(list->acceptsObject(inList(1, 200, 10), first)) << "the audio lane takes a clip";
    EXPECT_FALSE(list->acceptsObject(inList(1, 200, 10), part)) << "and no part";
}

TEST_F(AudioLaneDropTest, AClipDroppedWithShiftReplacesTheAudioOfTheEventUnderItAndNothingElsewhere) {
    MAudioEvent* event = addAudioEvent(vox, first, 20.0);
    FSharedHolder<UDragPack> pack(new UDragPack(second, &elsewhere, 0));
    const std::string before = dump();
    const int steps = undoCount();
    int answer = -1;
    holding(win::VK_LSHIFT, [&] { answer = list->drop(inList(1, 500, 10), pack.get()); });
    EXPECT_EQ(answer, GViewer::dropRefused) << "an empty stretch of the lane";
    EXPECT_EQ(undoCount(), steps);
    EXPECT_EQ(dump(), before);
    holding(win::VK_LSHIFT, [&] { answer = list->drop(inList(1, 205, 10), pack.get()); });
    EXPECT_EQ(answer, GViewer::dropDuplicated);
    EXPECT_EQ(event->getClip(), second);
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(topUndoTitle(), PAudioTrackView::replaceAudioDescription);
    expectUndoAndRedo(before);
}

TEST_F(AudioLaneDropTest, AClipDroppedBelowTheLastLaneMakesAnAudioTrackThatUndoTakesAway) {
    PStudio studio;
    FSharedHolder<PAudioDevice> device(new PAudioDevice("Engine", 2));
    studio.addDevice(device.get(), 0);
    const bool registered = MTrackKindRegistry::canCreateTrackFor(first, root.get());
    if (!registered) MTrackKindRegistry::registerFactory(&MAudioTrackCreator::get());
    const int tracks = root->getNode()->getEventCount();
    const UPoint below(400, lane(1)->getFrame().bottom + 20);
    EXPECT_TRUE(list->acceptsObject(below, first));
    FSharedHolder<UDragPack> pack(new UDragPack(first, &elsewhere, 0));
    const std::string before = dump();
    ASSERT_EQ(list->drop(below, pack.get()), GViewer::dropDuplicated);
    tracksChanged();
    EXPECT_EQ(topUndoTitle(), PTrackViewList::dropTitle);
    ASSERT_EQ(root->getNode()->getEventCount(), tracks + 1);
    ASSERT_EQ(list->countLanes(), 3);
    auto* made = dynamic_cast<MAudioEvent*>(lane(2)->laneEvents().empty() ? nullptr : lane(2)->laneEvents().front());
    ASSERT_NE(made, nullptr) << "the new lane plays the clip";
    EXPECT_EQ(made->getClip(), first);
    EXPECT_NEAR(lane(2)->eventStart(made), 40.0, 1e-9);
    expectUndoAndRedo(before);
    root->getHistory()->undo();
    tracksChanged();
    EXPECT_EQ(root->getNode()->getEventCount(), tracks) << "undo takes the track away";
    EXPECT_EQ(list->countLanes(), 2);
    if (!registered) MTrackKindRegistry::unregisterFactory(&MAudioTrackCreator::get());
}

}  // namespace

// A file another program drops comes as the clip the converter makes of its path.
TEST_F(AudioLaneDropTest, AFileDroppedByAnotherProgramPlaysOnTheLaneFromTheMousesTime) {
    FNFileSystem files;
    UConverter converter;
    PPathToAudioFileFilter::startUp();
    win::DropData dropped;
    dropped.files = { file("second.wav") };
    FSharedHolder<UDragPack> pack(new UDragPack(dropped));
    const std::string before = dump();
    EXPECT_TRUE(list->findDropTarget(inList(1, 400, 10), pack.get()));
    ASSERT_EQ(list->drop(inList(1, 400, 10), pack.get()), GViewer::dropDuplicated);
    settle();
    EXPECT_EQ(topUndoTitle(), PTrackViewList::dropTitle);
    ASSERT_EQ(lane(1)->laneEvents().size(), 1u);
    auto* made = dynamic_cast<MAudioEvent*>(lane(1)->laneEvents().front());
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(lane(1)->eventStart(made), 40.0, 1e-9);
    EXPECT_NEAR(lane(1)->eventEnd(made), 42.0, 1e-6);
    expectUndoAndRedo(before);
}
