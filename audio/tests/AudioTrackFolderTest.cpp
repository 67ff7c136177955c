// Audio tracks in the project tree: the folder with its audio track event
// and automation track event, names kept in step with "Audio Out", numbers
// for events and overlays, the track's own fade settings in copies and
// archives, copies of whole folders, and the "Audio" track type that needs
// an audio device.

#include "audio/MAudioOutput.h"
#include "audio/MAudioPlayer.h"
#include "audio/MAudioTrack.h"
#include "audio/MAudioTrackCreator.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/tests/TextOf.h"
#include "automation/MAutomationTrackEvent.h"
#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "devices/PAudioDevice.h"
#include "devices/PStudio.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MInterpolator.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "program/PComponentRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// An overlay, as far as the track's numbering sees it.
class MOverlayEvent : public MEvent {
    TARVEX_CLASS(MOverlayEvent)

    CmObject* clone() const override { return new MOverlayEvent(); }
    void setStart(double) override { }
    double getStart() const override { return 0.0; }
    void setLength(double) override { }
    double getLength() const override { return 0.0; }
};

TARVEX_DEFINE_CLASS(MOverlayEvent, MEvent, 0)

namespace {

std::string textOf(const CmText& text) {
    return textOf(&text);
}

class AudioTrackFolderTest : public ::testing::Test {
protected:
    AudioTrackFolderTest() {
        folder->retain();
        static_cast<MListNode*>(root->getNode())->insertEvent(folder.get());
    }

    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MAudioTrackFolder> folder { new MAudioTrackFolder(root.get(), PDeviceLink(), "Vocals") };
};

}  // namespace

TEST_F(AudioTrackFolderTest, TheFolderHoldsItsAudioAndAutomationTracksAndCarriesTheName) {
    MAudioTrackEvent* audio = folder->getAudioTrackEvent();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(folder->getAutomationTrackEvent(), nullptr);
    EXPECT_EQ(folder->getNode()->getEventAt(0), audio);
    EXPECT_NE(folder->getAudioTrack(), nullptr);
    EXPECT_NE(folder->getAutomationTrack(), nullptr);
    EXPECT_EQ(audio->getFolder(), folder.get());
    EXPECT_EQ(audio->getFolderAutomation(), folder->getAutomationTrackEvent());
    EXPECT_EQ(textOf(folder->getName()), "Vocals");
    EXPECT_EQ(textOf(audio->getName()), "Audio");
    audio->setName("Other");
    EXPECT_EQ(textOf(audio->getName()), "Audio") << "the folder carries the name";
    EXPECT_TRUE(folder->setStereo(true));
    EXPECT_TRUE(folder->isStereo());
    EXPECT_TRUE(folder->getAudioTrack()->isStereo());
}

TEST_F(AudioTrackFolderTest, RenamingTheFolderRenamesThePortAndAnActiveFolderFollowsThePort) {
    PPort* port = folder->getAudioTrack()->getOutputPort();
    folder->setName("Drums");
    EXPECT_EQ(textOf(port->getDisplayName()), "Drums");

    folder->activate();
    port->setDisplayName("Bass");
    EXPECT_EQ(textOf(folder->getName()), "Bass") << "the channel was renamed while the folder listened";
    folder->deactivate();
    port->setDisplayName("Keys");
    EXPECT_EQ(textOf(folder->getName()), "Bass") << "an inactive folder no longer follows";
}

TEST_F(AudioTrackFolderTest, SelectionAndMuteReachTheAudioTrackEvent) {
    folder->setSelected(true);
    EXPECT_TRUE(folder->getAudioTrackEvent()->isSelected());
    folder->setMuted(true);
    EXPECT_TRUE(folder->getAudioTrackEvent()->isMuted());
    EXPECT_TRUE(folder->isMuted());
}

TEST_F(AudioTrackFolderTest, EventsNumberUpAndOverlaysNumberAboveThem) {
    MAudioTrackEvent* audio = folder->getAudioTrackEvent();
    FSharedHolder<MOverlayEvent> overlay(new MOverlayEvent());
    const std::int32_t first = audio->nextEventNumber(nullptr);
    EXPECT_EQ(audio->nextEventNumber(nullptr), first + 1);
    EXPECT_EQ(audio->nextEventNumber(overlay.get()), first + 2 + 1073741823);
}

TEST_F(AudioTrackFolderTest, FadeSettingsFallBackToTheProjectsAndSurviveCopiesAndArchives) {
    MAudioTrackEvent* audio = folder->getAudioTrackEvent();
    EXPECT_EQ(audio->getEffectiveAutoFadeSetting(), root->getAutoFadeSettings());
    auto* projectSettings = new MAutoFadeSetting();
    root->setAutoFadeSettings(projectSettings);
    EXPECT_EQ(audio->getEffectiveAutoFadeSetting(), projectSettings) << "no own settings: the project's apply";

    auto* own = new MAutoFadeSetting();
    audio->setAutoFadeSetting(own);
    EXPECT_EQ(audio->getEffectiveAutoFadeSetting(), own);

    // The copy shares track, list and settings; each copy holds its own reference.
    auto* loose = new MAudioTrackFolder(nullptr, PDeviceLink(), "Loose");
    own->retain();
    loose->getAudioTrackEvent()->setAutoFadeSetting(own);
    FSharedHolder<MAudioTrackEvent> copy(static_cast<MAudioTrackEvent*>(loose->getAudioTrackEvent()->clone()));
    loose->release();
    EXPECT_EQ(copy->getAutoFadeSetting(), own);
    EXPECT_NE(copy->getAudioTrack(), nullptr);
    EXPECT_EQ(textOf(copy->getNode()->getNameText()), "Audio");

    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    FStreamArchive writer(stream.get(), true);
    ASSERT_TRUE(writer.writeObject(copy.get(), false));
    stream->rewind();
    FStreamArchive reader(stream.get(), false);
    FSharedHolder<CmObject> loaded(reader.readObject("MAudioTrackEvent", false));
    ASSERT_TRUE(loaded);
    auto* back = static_cast<MAudioTrackEvent*>(loaded.get());
    ASSERT_NE(back->getAutoFadeSetting(), nullptr);
    EXPECT_NE(back->getAutoFadeSetting(), own);
    EXPECT_TRUE(back->getAutoFadeSetting()->isKindOf("MAutoFadeSetting"));
}

TEST_F(AudioTrackFolderTest, CopiesOfAnAudioTrackAreCopiesOfItsFolder) {
    EXPECT_EQ(folder->duplicate(MEvent::sharedDataCopy), nullptr);
    EXPECT_EQ(folder->getAudioTrackEvent()->duplicate(MEvent::sharedDataCopy), nullptr);

    MEvent* first = nullptr;
    MEvent* second = nullptr;
    ASSERT_TRUE(folder->getAudioTrackEvent()->createCopy(first, second));
    FSharedHolder<MEvent> copy(second);
    ASSERT_TRUE(second->isKindOf("MAudioTrackFolder"));
    auto* copiedFolder = static_cast<MAudioTrackFolder*>(second);
    EXPECT_EQ(first, copiedFolder->getAudioTrackEvent());
    EXPECT_EQ(textOf(copiedFolder->getName()), "Audio");
    EXPECT_NE(copiedFolder->getAudioTrack(), folder->getAudioTrack());
    EXPECT_EQ(copiedFolder->getAudioTrack()->getRoot(), root.get());

    FSharedHolder<MEvent> lone(folder->getAudioTrackEvent()->duplicate(MEvent::dataLessCopy));
    ASSERT_TRUE(lone && lone->isKindOf("MAudioTrackEvent"));
    EXPECT_EQ(lone->getNode()->getEventCount(), 0);
    EXPECT_NE(lone->getTrack(), folder->getAudioTrack());
}

TEST_F(AudioTrackFolderTest, TheConstraintTestAnswersOnlyWithAnAction) {
    MAudioTrackEvent* audio = folder->getAudioTrackEvent();
    FMessage withoutAction("TestConstraints");
    EXPECT_EQ(audio->handleMessage(&withoutAction), 0);
    // An action without a done command leaves the list alone but is answered.
    FSharedHolder<GAction> action(new GAction("Edit", "Nothing"));
    FMessage withAction("TestConstraints");
    withAction.addObjectAttribute("Action", action.get(), false);
    EXPECT_EQ(audio->handleMessage(&withAction), 1);
}

TEST_F(AudioTrackFolderTest, ThePlayerWalksFoldersAndQueuesOnAudioTrackEvents) {
    MAudioPlayer player;
    EXPECT_TRUE(player.acceptsTrack(folder.get()));
    EXPECT_TRUE(player.acceptsTrack(folder->getAudioTrackEvent()));
    EXPECT_FALSE(player.acceptsTrack(folder->getAutomationTrackEvent()));
    EXPECT_TRUE(player.isTargetTrack(folder->getAudioTrackEvent()));
    EXPECT_FALSE(player.isTargetTrack(folder.get()));
}

TEST(AudioTrackCreatorTest, WithoutAnAudioDeviceThereIsNoAudioTrack) {
    PStudio studio;
    FSharedHolder<PAudioDevice> device(new PAudioDevice("Engine", 2));
    FSharedHolder<MRoot> root(new MRoot("Song"));
    EXPECT_EQ(MAudioTrackCreator::createAudioTrack(root.get()), nullptr);
    EXPECT_EQ(MAudioTrackCreator::get().create(nullptr, root.get()), nullptr);

    studio.addDevice(device.get(), 0);
    FSharedHolder<CmObject> made(MAudioTrackCreator::createAudioTrack(root.get()));
    ASSERT_TRUE(made && made->isKindOf("MAudioTrackFolder"));
    auto* madeFolder = static_cast<MAudioTrackFolder*>(made.get());
    const PDeviceLink& link = madeFolder->getAudioTrack()->getLink();
    EXPECT_EQ(link.kind, PDeviceLink::kindDeviceNumber);
    EXPECT_EQ(textOf(link.name), "Engine");
    EXPECT_EQ(link.number, 1);
    EXPECT_EQ(madeFolder->getAudioTrack()->getRoot(), root.get());
    EXPECT_EQ(textOf(madeFolder->getName()), "Audio");

    FSharedHolder<CmObject> withoutRoot(MAudioTrackCreator::createAudioTrack(madeFolder));
    ASSERT_TRUE(withoutRoot);
    EXPECT_EQ(static_cast<MAudioTrackFolder*>(withoutRoot.get())->getAudioTrack()->getRoot(), nullptr)
        << "an argument that is no root gives no root";
}
