// The undoable commands on audio events and clips: fades, crossfades, snap
// points, volumes, descriptions, clip replacement and clip renaming. Every
// command must leave the model exactly as it found it after undo, and as it
// made it after redo.

#include "audio/MAEDescriptionCommand.h"
#include "audio/MAudioClipRenameCommand.h"
#include "audio/MAudioClipReplaceCommand.h"
#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MAudioVolumeCommand.h"
#include "audio/MCrossFade.h"
#include "audio/MCrossFadeCommand.h"
#include "audio/MCrossFadePassCommand.h"
#include "audio/MCrossfadeCurveCommand.h"
#include "audio/MFadeCurveCommand.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeLengthCommand.h"
#include "audio/MFadeOut.h"
#include "audio/MFadeRemoveCommand.h"
#include "audio/MSnapPointCommand.h"
#include "audio/tests/ClipFixtures.h"
#include "audio/tests/PoolClipProject.h"
#include "devices/PDeviceLink.h"
#include "engine/MContext.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MListNode.h"
#include "engine/MPoint.h"
#include "engine/MRoot.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"

#include <functional>
#include <sstream>
#include <vector>

namespace {

constexpr double commandRate { 44100.0 };

MInterpolator* bentTestCurve(double middle) {
    auto* curve = new MLinearInterpolator();
    curve->addPoint(MPoint(0.0, 0.0));
    curve->addPoint(MPoint(0.5, middle));
    curve->addPoint(MPoint(1.0, 1.0));
    return curve;
}

class AudioEventCommandsTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        root->setSampleRate(static_cast<float>(commandRate));
        folder = new MAudioTrackFolder(root.get(), PDeviceLink(), "Track");
        static_cast<MListNode*>(root->getNode())->insertEvent(folder);
        clip = sine("long.wav", 4.0);
    }
    FSharedHolder<PAudioClip> sine(const std::string& name, double seconds) {
        return clipOf(sox(name, "-r 44100 -b 16 -c 1", "synth " + std::to_string(seconds) + " sine 441 vol 0.5"));
    }
    // Start in seconds; offset and length in frames of the clip.
    MAudioEvent* place(double start, double offset, double length) {
        auto* event = new MAudioEvent(clip.get());
        event->setStart(start);
        event->setOffset(offset);
        event->setLength(length);
        list()->insertEvent(event);
        return event;
    }
    MListNode* list() const { return static_cast<MListNode*>(folder->getAudioTrackEvent()->getNode()); }
    std::string dump() const {
        std::ostringstream out;
        list()->printOn(out);
        return out.str();
    }

    FSharedHolder<MRoot> root { new MRoot("Song") };
    MAudioTrackFolder* folder { nullptr };
    FSharedHolder<PAudioClip> clip;
};

}  // namespace

TEST_F(AudioEventCommandsTest, EveryCommandUndoesAndRedoesToEqualDumps) {
    // Three events: a and b overlap, c follows b; each case starts from these.
    struct Events {
        MAudioEvent* a;
        MAudioEvent* b;
        MAudioEvent* c;
    };
    struct Case {
        const char* name;
        std::function<void(const Events&, MListNode*)> prepare;
        std::function<MCommand*(const Events&, MListNode*)> make;
    };
    FSharedHolder<PAudioClip> shorter = sine("short.wav", 0.5);
    auto crossFadeAB = [](const Events& e, MListNode* node) {
        FSharedHolder<MCrossFadeCommand> made(new MCrossFadeCommand(e.a, e.b, node, nullptr, nullptr));
        made->execute();
    };
    const std::vector<Case> cases {
        { "fade-in length", nullptr,
          [](const Events& e, MListNode* node) { return new MFadeInLengthCommand(e.a, node, 30000.0); } },
        { "fade-out length", nullptr,
          [](const Events& e, MListNode* node) { return new MFadeOutLengthCommand(e.a, node, 20000.0); } },
        { "fade-in curve", nullptr,
          [](const Events& e, MListNode*) { return new MFadeInCurveCommand(e.a, bentTestCurve(0.9)); } },
        { "fade-out curve", nullptr,
          [](const Events& e, MListNode*) { return new MFadeOutCurveCommand(e.a, bentTestCurve(0.1)); } },
        { "fade-in removal", nullptr, [](const Events& e, MListNode*) { return new MFadeInRemoveCommand(e.a); } },
        { "fade-out removal", nullptr, [](const Events& e, MListNode*) { return new MFadeOutRemoveCommand(e.a); } },
        { "crossfade", nullptr,
          [](const Events& e, MListNode* node) {
              FSharedHolder<MInterpolator> left(bentTestCurve(0.3));
              return new MCrossFadeCommand(e.a, e.b, node, left.get(), nullptr);
          } },
        { "crossfade removal", crossFadeAB,
          [](const Events& e, MListNode* node) { return new MCrossFadeRemoveCommand(e.a, node); } },
        { "crossfade pass", crossFadeAB,
          [](const Events& e, MListNode* node) { return new MCrossFadePassCommand(e.a, e.c, node); } },
        { "crossfade link", crossFadeAB,
          [](const Events& e, MListNode* node) { return new MCrossFadeLinkCommand(e.a, e.c, node); } },
        { "crossfade curves", crossFadeAB,
          [](const Events& e, MListNode*) {
              return new MCrossfadeCurveCommand(e.a, bentTestCurve(0.2), bentTestCurve(0.7));
          } },
        { "snap point", nullptr,
          [](const Events& e, MListNode* node) { return new MSnapPointCommand(e.a, node, 9000.0); } },
        { "volume", crossFadeAB,
          [](const Events& e, MListNode* node) { return new MAudioVolumeCommand(e.b, node, 0.25f); } },
        { "clip", nullptr,
          [&shorter](const Events& e, MListNode* node) {
              return new MAudioClipReplaceCommand(e.b, node, shorter.get());
          } },
        { "description", nullptr,
          [](const Events& e, MListNode* node) { return new MAEDescriptionCommand(e.a, node, "Vox"); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (MEvent* left = list()->getEvents().firstEvent()) {
            list()->removeEvent(left);
            left->release();
        }
        // a: 0..1 s with both fades; b from 0.8 s; c from 2 s, without fades.
        Events e { place(0.0, 0.0, commandRate), place(0.8, 1000.0, commandRate), place(2.0, 0.0, commandRate) };
        e.a->setFadeInLength(4000.0);
        e.a->setFadeOutLength(3000.0);
        e.b->setFadeInLength(2000.0);
        e.b->setFadeOutLength(1000.0);
        if (c.prepare) c.prepare(e, list());
        const std::string before = dump();
        FSharedHolder<MCommand> command(c.make(e, list()));
        command->execute();
        EXPECT_EQ(command->hasFlag(MCommand::keepForUndoFlag), !command->isKindOf("MAEDescriptionCommand"));
        const std::string done = dump();
        EXPECT_NE(done, before) << "the command changed nothing";
        ASSERT_TRUE(command->undoIfDone());
        EXPECT_EQ(dump(), before);
        command->redoIt();
        command->setState(MCommand::doneState);
        EXPECT_EQ(dump(), done);
        ASSERT_TRUE(command->undoIfDone());
        EXPECT_EQ(dump(), before);
    }
}

TEST_F(AudioEventCommandsTest, UndoingACrossfadeKeepsItsLaterCurvesAndGivesZeroFadesBack) {
    MAudioEvent* a = place(0.0, 0.0, commandRate);
    MAudioEvent* b = place(0.8, 0.0, commandRate);
    FSharedHolder<MCrossFadeCommand> create(new MCrossFadeCommand(a, b, list(), nullptr, nullptr));
    create->execute();
    ASSERT_NE(a->getCrossFade(), nullptr);
    EXPECT_EQ(b->getLeftEvent(), a);
    FSharedHolder<MCrossfadeCurveCommand> curves(new MCrossfadeCurveCommand(a, bentTestCurve(0.2), bentTestCurve(0.6)));
    curves->execute();
    const std::string bent = dump();
    ASSERT_TRUE(create->undoIfDone());
    EXPECT_EQ(a->getCrossFade(), nullptr);
    EXPECT_EQ(b->getLeftEvent(), nullptr);
    ASSERT_NE(a->getFadeOut(), nullptr) << "fade objects of length 0 come back";
    ASSERT_NE(b->getFadeIn(), nullptr);
    EXPECT_EQ(a->getFadeOutLength(), 0.0);
    EXPECT_EQ(b->getFadeInLength(), 0.0);
    create->redoIt();
    EXPECT_EQ(dump(), bent) << "the redone crossfade has the curves it had at the undo";
}

TEST_F(AudioEventCommandsTest, UndoingACrossfadeGivesTheEventsTheFadesItDropped) {
    MAudioEvent* a = place(0.0, 0.0, commandRate);
    MAudioEvent* b = place(0.8, 0.0, commandRate);
    a->setFadeOutLength(3000.0);
    b->setFadeInLength(2000.0);
    FSharedHolder<MCommand> bentOut(new MFadeOutCurveCommand(a, bentTestCurve(0.1)));
    bentOut->execute();
    FSharedHolder<MCommand> bentIn(new MFadeInCurveCommand(b, bentTestCurve(0.9)));
    bentIn->execute();
    const std::string before = dump();
    FSharedHolder<MCrossFadeCommand> create(new MCrossFadeCommand(a, b, list(), nullptr, nullptr));
    create->execute();
    ASSERT_NE(a->getCrossFade(), nullptr);
    ASSERT_NE(dump(), before);
    ASSERT_TRUE(create->undoIfDone());
    EXPECT_EQ(dump(), before) << "both fades come back with their lengths and curves";
}

TEST_F(AudioEventCommandsTest, CommandsWithNothingToChangeAreNotKept) {
    MAudioEvent* a = place(0.0, 0.0, commandRate);
    const std::vector<MCommand*> commands { new MFadeInCurveCommand(a, bentTestCurve(0.5)),
                                            new MFadeOutRemoveCommand(a),
                                            new MCrossFadeRemoveCommand(a, list()),
                                            new MCrossFadePassCommand(a, a, list()),
                                            new MCrossfadeCurveCommand(a, bentTestCurve(0.5), bentTestCurve(0.5)),
                                            new MFadeInLengthCommand(a, nullptr, 100.0) };
    const std::string before = dump();
    for (MCommand* command : commands) {
        FSharedHolder<MCommand> held(command);
        command->execute();
        EXPECT_FALSE(command->hasFlag(MCommand::keepForUndoFlag)) << command->getClassName();
        EXPECT_EQ(dump(), before) << command->getClassName();
    }
}

TEST_F(AudioEventCommandsTest, ARemovedFadeComesBackWithoutItsFile) {
    MAudioEvent* a = place(0.0, 0.0, commandRate);
    a->setFadeInLength(500.0);
    MFadeIn* fade = a->getFadeIn();
    FSharedHolder<MFadeInRemoveCommand> remove(new MFadeInRemoveCommand(a));
    remove->execute();
    EXPECT_EQ(a->getFadeIn(), nullptr);
    remove->undoIfDone();
    EXPECT_EQ(a->getFadeIn(), fade);
    EXPECT_EQ(fade->getFadeFile(), nullptr);
}

TEST_F(AudioEventCommandsTest, AReplacingClipFitsTheEventIntoItsFrames) {
    FSharedHolder<PAudioClip> shorter = sine("short.wav", 30000.0 / commandRate);
    ASSERT_EQ(shorter->getFrameCount(), 30000);
    struct Case {
        double offset;
        double length;
        double fittedOffset;
        double fittedLength;
    };
    const Case cases[] {
        { 1000.0, 10000.0, 1000.0, 10000.0 },  // inside: unchanged
        { 1000.0, 50000.0, 1000.0, 29000.0 },  // ends at the clip's end
        { 30000.0, 20000.0, 0.0, 20000.0 },  // offset at the end: from the start
        { 40000.0, 50000.0, 0.0, 30000.0 },  // and no longer than the clip
    };
    for (const Case& c : cases) {
        MAudioEvent* event = place(0.0, c.offset, c.length);
        const std::string before = dump();
        FSharedHolder<MAudioClipReplaceCommand> replace(new MAudioClipReplaceCommand(event, list(), shorter.get()));
        replace->execute();
        EXPECT_EQ(event->getClip(), shorter.get());
        EXPECT_EQ(event->getOffset(), c.fittedOffset) << c.offset;
        EXPECT_EQ(event->getLength(), c.fittedLength) << c.offset;
        replace->undoIfDone();
        EXPECT_EQ(event->getClip(), clip.get());
        EXPECT_EQ(dump(), before) << "the former clip, offset and length exactly";
        list()->removeEvent(event);
        event->release();
    }
}

TEST_F(AudioEventCommandsTest, SnapPointsAreStoredAsGivenAndReadWithinTheEvent) {
    MAudioEvent* event = place(0.0, 100.0, 1000.0);
    event->setStoredSnapPoint(50.0);
    FSharedHolder<MSnapPointCommand> snap(new MSnapPointCommand(event, list(), 5000.0));
    snap->execute();
    EXPECT_EQ(event->getStoredSnapPoint(), 5000.0) << "stored unclamped";
    EXPECT_EQ(event->getSnapPoint(), 1100.0) << "read clamped";
    snap->undoIfDone();
    EXPECT_EQ(event->getStoredSnapPoint(), 100.0) << "the point as read at the do";
}

TEST_F(AudioEventCommandsTest, AVolumeChangeMarksTheCrossfadesOnBothSides) {
    MAudioEvent* a = place(0.0, 0.0, commandRate);
    MAudioEvent* b = place(0.8, 0.0, commandRate);
    MAudioEvent* c = place(1.6, 0.0, commandRate);
    for (auto [left, right] : { std::pair { a, b }, std::pair { b, c } }) {
        FSharedHolder<MCrossFade> crossFade(new MCrossFade(right));
        left->setCrossFade(crossFade.get());
        EXPECT_FALSE(crossFade->isMarkedForRender());
    }
    FSharedHolder<MAudioVolumeCommand> volume(new MAudioVolumeCommand(b, list(), 0.5f));
    volume->execute();
    EXPECT_EQ(b->getVolume(), 0.5f);
    EXPECT_TRUE(a->getCrossFade()->isMarkedForRender());
    EXPECT_TRUE(b->getCrossFade()->isMarkedForRender());
}

TEST_F(AudioEventCommandsTest, DescriptionsChangeOutsideTheUndoHistory) {
    MAudioEvent* event = place(0.0, 0.0, commandRate);
    FSharedHolder<MAEDescriptionCommand> describe(new MAEDescriptionCommand(event, list(), "Vox"));
    EXPECT_FALSE(describe->hasFlag(MCommand::keepForUndoFlag));
    describe->execute();
    ASSERT_NE(event->getDescription(), nullptr);
    EXPECT_STREQ(event->getDescription()->getChars(), "Vox");
}

namespace {

class PoolEventCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        old = project.importSox("take.wav", "synth 1 sine 440");
        ASSERT_NE(old, nullptr);
        list->setRoot(project.root.get());
        event = new MAudioEvent(old);
        event->setLength(20000.0);
        list->insertEvent(event);
    }
    void TearDown() override {
        list->removeEvent(event);
        event->release();
        list->setRoot(nullptr);
    }

    PoolClipProject project;
    PAudioClip* old { nullptr };
    FSharedHolder<MListNode> list { new MListNode("Part") };
    MAudioEvent* event { nullptr };
};

}  // namespace

TEST_F(PoolEventCommandsTest, PoolModeRedoPutsTheNewClipIntoTheSameFolder) {
    PPool* pool = project.pool;
    GTreeEntry* takes = pool->getTree()->addFolder(pool->getAudioFolder(), "Takes");
    ASSERT_NE(takes, nullptr);
    pool->removeMediaDescriptor(old);
    old->retain();  // for the pool's entry
    pool->addMediaDescriptor(old, takes);
    ASSERT_EQ(pool->getFolderOf(old), takes);

    FSharedHolder<PAudioClip> edited(new PAudioClip(dynamic_cast<FNPath*>(old->getFile(0))));
    FSharedHolder<MAudioClipReplaceCommand> replace(new MAudioClipReplaceCommand(event, list.get(), edited.get()));
    replace->setFlag(MAudioClipReplaceCommand::poolModeFlag, true);
    replace->execute();
    EXPECT_EQ(event->getClip(), edited.get());
    ASSERT_NE(pool->getTree()->findEntryForObject(edited.get()), nullptr);
    EXPECT_EQ(pool->getTree()->findEntryForObject(edited.get())->getParent(), takes);
    EXPECT_GT(edited->getVersion(), old->getVersion()) << "a version of its own";
    EXPECT_EQ(pool->getFolderOf(old), takes) << "the former clip stays";
    replace->undoIfDone();
    EXPECT_EQ(event->getClip(), old);
    EXPECT_EQ(pool->getTree()->findEntryForObject(edited.get()), nullptr) << "taken out again";
    EXPECT_EQ(edited->getPool(), nullptr);
    replace->redoIt();
    replace->setState(MCommand::doneState);
    EXPECT_EQ(event->getClip(), edited.get());
    ASSERT_NE(pool->getTree()->findEntryForObject(edited.get()), nullptr);
    EXPECT_EQ(pool->getTree()->findEntryForObject(edited.get())->getParent(), takes);
}

TEST_F(PoolEventCommandsTest, RenamesTakePlainNamesOnlyAndUndoGivesTheOldNameBack) {
    const std::string original = old->getFile(0)->getNameText().getChars();
    FSharedHolder<MAudioClipRenameCommand> escape(new MAudioClipRenameCommand(old, "../x"));
    escape->execute();
    EXPECT_FALSE(escape->hasFlag(MCommand::keepForUndoFlag));
    EXPECT_EQ(old->getFile(0)->getNameText(), original.c_str());

    FSharedHolder<MAudioClipRenameCommand> rename(new MAudioClipRenameCommand(old, "Vocal"));
    rename->execute();
    ASSERT_TRUE(rename->hasFlag(MCommand::keepForUndoFlag));
    EXPECT_EQ(old->getFile(0)->getNameText(), "Vocal.wav");
    rename->undoIfDone();
    EXPECT_EQ(old->getFile(0)->getNameText(), original.c_str());
}
