// The project root: modified state, stored form and its older versions, change
// delivery, length, names, numbers, numbered events and the record pass.

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MCommandBatch.h"
#include "engine/MInsertCommand.h"
#include "engine/MMacroCommand.h"
#include "engine/MNodeDomainCommand.h"
#include "engine/MPartNode.h"
#include "engine/MProjectPool.h"
#include "engine/MRootUpdater.h"
#include "engine/tests/PMarkerDevice.h"
#include "engine/tests/PPool.h"
#include "engine/tests/RootTestTree.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "storage/FNPath.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTempoTrackAccessor.h"
#include "transport/TTimeDomain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

TARVEX_DEFINE_CLASS(RecordingRoot, MRoot, 0)

namespace {

// An event that records the names of the messages it receives.
class ListeningEvent : public NoteEvent {
public:
    ListeningEvent(double start, double length) : NoteEvent(start, length) { }
    ListeningEvent(const ListeningEvent& other) = default;
    CmObject* clone() const override { return new ListeningEvent(*this); }
    int handleMessage(FMessage* message) override {
        if (message->isNamed(MRoot::testConstraintsMessage)) {
            ++constraintTests;
            sawAction = message->getObjectAttribute(MRoot::actionAttribute) != nullptr;
        }
        if (message->isId(UController::idleTickMessage)) ++idleSteps;
        return 0;
    }
    int constraintTests { 0 };
    int idleSteps { 0 };
    bool sawAction { false };
};

// The place just after a class entry's NUL-terminated name.
std::size_t afterClassName(const std::string& bytes, const char* name) {
    const std::size_t at = bytes.rfind(std::string(name, std::strlen(name) + 1));
    EXPECT_NE(at, std::string::npos) << name;
    return at + std::strlen(name) + 1;
}

class RootTest : public testing::Test {
protected:
    RootTest() { root->setProjectFolder(FSharedHolder<FNPath>(new FNPath("/tmp/song/", FNPath::folderKind)).get()); }

    MListNode* node() const { return static_cast<MListNode*>(root->getNode()); }
    void perform(MCommand* command) {
        command->perform("Edit", root.get());
        command->release();
    }
    void insertNote(double start) { perform(new MInsertCommand(new NoteEvent(start, 1.0), node())); }
    // A track holding a part, as most projects are built.
    MEvent* addTrackWithPart(const char* name, double partStart, MEvent*& part) {
        MTrackEvent* track = newTrackEvent(root.get(), name);
        track->setLength(100.0);
        node()->insertEvent(track);
        part = newPart("Take", partStart, 8.0);
        static_cast<MListNode*>(track->getNode())->insertEvent(part);
        return track;
    }
    FSharedHolder<RecordingRoot> readBack(FMemoryStream& stream) {
        stream.rewind();
        FStreamArchive reader(&stream, false);
        CmObject* object = reader.readObject("MRoot", false);
        return FSharedHolder<RecordingRoot>(static_cast<RecordingRoot*>(object));
    }

    FSharedHolder<RecordingRoot> root { new RecordingRoot("Song") };
};

TEST_F(RootTest, ModifiedFollowsCommandsWritingAndTheHistoryPosition) {
    EXPECT_FALSE(root->isModified());
    insertNote(1.0);
    EXPECT_TRUE(root->isModified());
    writeToStream(root.get());
    EXPECT_FALSE(root->isModified());
    root->getHistory()->undo();
    EXPECT_TRUE(root->isModified());
    root->getHistory()->redo();
    EXPECT_FALSE(root->isModified()) << "back at the saved place in the history";
    // Another step in place of the saved one, though the history has the same depth.
    root->getHistory()->undo();
    insertNote(2.0);
    EXPECT_EQ(root->getHistory()->getUndoCount(), 1);
    EXPECT_TRUE(root->isModified());
}

TEST_F(RootTest, WritingABackupKeepsTheModifiedState) {
    insertNote(1.0);
    MRoot::setWritingBackup(true);
    writeToStream(root.get());
    MRoot::setWritingBackup(false);
    EXPECT_TRUE(root->isModified());
    root->setModified();
    writeToStream(root.get());
    EXPECT_FALSE(root->isModified());
}

TEST_F(RootTest, NewRootHasItsMembers) {
    EXPECT_TRUE(root->hasFlag(MEvent::lockedForOthersFlag));
    ASSERT_NE(root->getTempoTrack(), nullptr);
    EXPECT_DOUBLE_EQ(root->getTempoTrack()->getTempoAt(0.0), 120.0);
    ASSERT_NE(root->getPool(), nullptr);
    EXPECT_EQ(root->getPool()->getAttachedRoot(), root.get());
    ASSERT_NE(root->getTrackListState(), nullptr);
    EXPECT_EQ(root->getTrackListState()->getAttachedRoot(), root.get());
    EXPECT_NE(root->getMarkerDevice(), nullptr);
    EXPECT_NE(root->getZoomLocations(), nullptr);
    EXPECT_NE(root->getAutoFadeSettings(), nullptr);
    EXPECT_FLOAT_EQ(root->getSampleRate(), 44100.0f);
    EXPECT_FLOAT_EQ(root->getRecordFormat(), 16.0f);
    EXPECT_STREQ(root->getName()->getChars(), "Song");
}

TEST_F(RootTest, StoredFormComesBackNumberedUnmodifiedWithItsEventIds) {
    MEvent* part = nullptr;
    MEvent* track = addTrackWithPart("Drums", 2.0, part);
    EXPECT_EQ(root->getEventId(track), 1u);
    EXPECT_EQ(root->getEventId(part), 2u);
    EXPECT_EQ(root->getEventId(track), 1u);
    addTrackWithPart("Bass", 0.0, part);
    FMemoryStream stream = writeToStream(root.get());

    FSharedHolder<RecordingRoot> back = readBack(stream);
    ASSERT_TRUE(back);
    EXPECT_EQ(dump(back.get()), dump(root.get()));
    EXPECT_FALSE(back->isModified());
    EXPECT_TRUE(back->hasFlag(MEvent::lockedForOthersFlag));
    EXPECT_EQ(back->getNode()->getRoot(), back.get());
    ASSERT_EQ(back->numbers.size(), 2u);
    MEvent* drums = back->findEventById(1, true);
    ASSERT_NE(drums, nullptr);
    EXPECT_STREQ(drums->getName()->getChars(), "Drums");
    EXPECT_EQ(back->numbers[drums], 1);
    MEvent* take = back->findEventById(2, true);
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->getParent(), drums->getNode());
    EXPECT_NE(back->getPool(), nullptr);
    EXPECT_EQ(back->getPool()->getAttachedRoot(), back.get());
}

TEST_F(RootTest, EventTableDropsWhatLeftTheTreeWhenWritten) {
    MEvent* part = nullptr;
    MEvent* track = addTrackWithPart("Drums", 2.0, part);
    EXPECT_EQ(root->getEventId(part), 1u);
    EXPECT_EQ(root->getEventId(track), 2u);
    auto* stray = new NoteEvent(0.0, 1.0);
    EXPECT_EQ(root->getEventId(stray), 3u) << "an event outside the tree is numbered all the same";
    stray->release();
    static_cast<MListNode*>(track->getNode())->removeEvent(part);
    part->release();
    // The table keeps each event alive, so a verified look-up never reads a freed event.
    EXPECT_EQ(root->findEventById(1, true), nullptr);
    EXPECT_NE(root->findEventById(1, false), nullptr);
    EXPECT_EQ(root->findEventById(3, true), nullptr);
    EXPECT_EQ(root->findEventById(9, false), nullptr);
    writeToStream(root.get());
    EXPECT_EQ(root->findEventById(1, false), nullptr);
    EXPECT_EQ(root->findEventById(2, true), track);
    FSharedHolder<NoteEvent> later(new NoteEvent(0.0, 1.0));
    EXPECT_EQ(root->getEventId(later.get()), 3u) << "one above the last id left";
}

// Writes a root of the stored layout, then makes it a file of an older
// version: the root class's version is patched and the items that version
// lacks are cut off the end (null zoom locations, track list state and
// fades: 4 bytes each; an empty event table: 2 bytes), and the object's
// length after its own class entry shrinks with them.
FMemoryStream olderFile(MRoot* root, int version) {
    static constexpr int itemBytesAfter[] = { 14, 6, 2 };
    FMemoryStream stream = writeToStream(root);
    const std::string bytes(stream.getData(), static_cast<std::size_t>(stream.getLength()));
    const std::size_t versionAt = afterClassName(bytes, "MRoot");
    const std::size_t lengthAt = afterClassName(bytes, root->getClassName()) + 2;
    const int cut = itemBytesAfter[version];
    std::string older = bytes.substr(0, bytes.size() - static_cast<std::size_t>(cut));
    std::int16_t storedVersion = static_cast<std::int16_t>(version);
    std::memcpy(older.data() + versionAt, &storedVersion, sizeof storedVersion);
    std::int32_t length = 0;
    std::memcpy(&length, older.data() + lengthAt, sizeof length);
    length -= cut;
    std::memcpy(older.data() + lengthAt, &length, sizeof length);
    FMemoryStream file;
    file.write(older.data(), static_cast<int>(older.size()));
    return file;
}

TEST_F(RootTest, OlderVersionsReadWithTheirDefaults) {
    FSharedHolder<RecordingRoot> bare(new RecordingRoot);
    bare->setNode(FSharedHolder<MListNode>(new MListNode("Old")).get());
    bare->setProjectFolder(root->getProjectFolder());
    bare->setPool(root->getPool());
    bare->setMarkerDevice(root->getMarkerDevice());
    bare->setTempoTrack(FSharedHolder<TTempoTrack>(new TTempoTrack(90.0f)).get());
    bare->setSignatureTrack(root->getSignatureTrack());
    for (int version : { 0, 1, 2 }) {
        SCOPED_TRACE(version);
        FMemoryStream file = olderFile(bare.get(), version);
        FSharedHolder<RecordingRoot> back = readBack(file);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->getTempoTrack()->getTempoAt(0.0), 90.0, 1e-4);
        EXPECT_NE(back->getZoomLocations(), nullptr);
        ASSERT_NE(back->getTrackListState(), nullptr);
        EXPECT_EQ(back->getTrackListState()->getAttachedRoot(), back.get());
        EXPECT_NE(back->getAutoFadeSettings(), nullptr);
        EXPECT_FALSE(back->isModified());
    }
}

// A table with an id past 16 bits: the same root in class version 4, whose
// table has a 32-bit count and 32-bit ids (the one entry's reference stays).
TEST_F(RootTest, WideEventIdsReadInVersionFour) {
    MEvent* part = nullptr;
    MEvent* track = addTrackWithPart("Drums", 2.0, part);
    ASSERT_EQ(root->getEventId(track), 1u);
    FMemoryStream narrow = writeToStream(root.get());
    const std::string bytes(narrow.getData(), static_cast<std::size_t>(narrow.getLength()));
    const std::size_t versionAt = afterClassName(bytes, "MRoot");
    const std::size_t lengthAt = afterClassName(bytes, root->getClassName()) + 2;
    constexpr std::size_t narrowTable = 2 + 2 + 4;
    const std::string reference = bytes.substr(bytes.size() - 4);
    std::string wide = bytes.substr(0, bytes.size() - narrowTable);
    const std::uint32_t count = 1;
    const std::uint32_t id = 70000;
    wide.append(reinterpret_cast<const char*>(&count), 4).append(reinterpret_cast<const char*>(&id), 4);
    wide += reference;
    const std::int16_t version = MRoot::wideIdVersion;
    std::memcpy(wide.data() + versionAt, &version, sizeof version);
    std::int32_t length = 0;
    std::memcpy(&length, wide.data() + lengthAt, sizeof length);
    length += 4;
    std::memcpy(wide.data() + lengthAt, &length, sizeof length);
    FMemoryStream file;
    file.write(wide.data(), static_cast<int>(wide.size()));
    FSharedHolder<RecordingRoot> back = readBack(file);
    ASSERT_TRUE(back);
    MEvent* found = back->findEventById(id, true);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->getName()->getChars(), "Drums");
    EXPECT_EQ(back->getEventId(found), id);
    EXPECT_EQ(MRoot::storedVersionOf(root.get()), MRoot::storedVersion) << "ids that fit keep version 3";
    EXPECT_EQ(MRoot::storedVersionOf(back.get()), MRoot::wideIdVersion);
    FMemoryStream again = writeToStream(back.get());
    FSharedHolder<RecordingRoot> second = readBack(again);
    ASSERT_TRUE(second);
    EXPECT_NE(second->findEventById(id, true), nullptr) << "written back in version 4, the id survives";
}

TEST_F(RootTest, MissingMandatoryItemsFailTheRead) {
    root->setProjectFolder(nullptr);
    FMemoryStream stream = writeToStream(root.get());
    EXPECT_FALSE(readBack(stream));
}

TEST_F(RootTest, ChangesWaitForTheFirstActivation) {
    MEvent* part = nullptr;
    addTrackWithPart("Drums", 2.0, part);
    deliverChanges();
    insertInto(part, new NoteEvent(1.0, 1.0));
    EXPECT_FALSE(root->hasPendingUpdates());
    root->activate();
    EXPECT_FALSE(root->hasFlag(MEvent::lockedForOthersFlag));
    insertInto(part, new NoteEvent(1.0, 1.0));
    EXPECT_TRUE(root->hasPendingUpdates());
    root->deactivate();
}

TEST_F(RootTest, DeepChangesReachTheirTrackOnceWithBothSpans) {
    MEvent* part = nullptr;
    MEvent* track = addTrackWithPart("Drums", 2.0, part);
    root->activate();
    deliverChanges();
    root->spans.clear();
    insertInto(part, new NoteEvent(1.0, 0.5));
    insertInto(part, new NoteEvent(5.0, 1.0));
    EXPECT_EQ(root->getUpdater()->count(), 1);
    deliverChanges();
    ASSERT_EQ(root->spans.size(), 1u);
    EXPECT_EQ(root->spans[0].track, track);
    EXPECT_TRUE(root->spans[0].hasSpan);
    // The part starts at 2: its content from 1 to 6 lies at 3 to 8 on the track.
    EXPECT_DOUBLE_EQ(root->spans[0].start, 3.0);
    EXPECT_DOUBLE_EQ(root->spans[0].end, 8.0);
    EXPECT_FALSE(root->hasPendingUpdates());
    EXPECT_FALSE(part->getNode()->hasChanges());
    EXPECT_FALSE(track->getNode()->isModified()) << "delivered changes are done";
    root->deactivate();
}

TEST_F(RootTest, IdleStepGrowsTheProjectToItsContentPlusTen) {
    MEvent* part = nullptr;
    addTrackWithPart("Drums", 2.0, part);
    root->setLength(5.0);
    FMessage idle(1000);
    root->handleMessage(&idle);
    EXPECT_DOUBLE_EQ(root->getLength(), 20.0) << "the part ends at 10";
    root->handleMessage(&idle);
    EXPECT_DOUBLE_EQ(root->getLength(), 20.0);
}

// The idle step measures the content again only after a change; every kind of
// change that moves the content's end still reaches the length.
TEST_F(RootTest, TheLengthFollowsEditsTheirUndoAndRedoAndTheTempo) {
    FMessage idle(1000);
    root->handleMessage(&idle);
    const double empty = root->getLength();
    insertNote(50.0);
    root->handleMessage(&idle);
    EXPECT_DOUBLE_EQ(root->getLength(), 61.0) << "an edit past the end";
    root->handleMessage(&idle);
    EXPECT_DOUBLE_EQ(root->getLength(), 61.0);

    root->getHistory()->undo();
    root->setLength(empty);
    root->handleMessage(&idle);
    EXPECT_DOUBLE_EQ(root->getLength(), empty) << "nothing reaches past the length set";
    root->getHistory()->redo();
    root->handleMessage(&idle);
    EXPECT_DOUBLE_EQ(root->getLength(), 61.0) << "a redo past the end";

    root->setLength(5.0);
    root->handleMessage(&idle);
    EXPECT_DOUBLE_EQ(root->getLength(), 61.0) << "a length set short of the content grows back";

    // A part in musical time: 240 quarters last 120 s at 120 bpm, 240 s at 60.
    MEvent* part = nullptr;
    addTrackWithPart("Keys", 0.0, part);
    part->getNode()->setTimeDomain(TTimeDomain(root->getTempoTrack(), root->getSignatureTrack()));
    part->setLength(240.0 * TTimeDomain::ticksPerQuarter);
    root->handleMessage(&idle);
    EXPECT_DOUBLE_EQ(root->getLength(), 130.0);
    root->handleMessage(&idle);
    {
        TTempoTrackAccessor tempo(root->getTempoTrack(), 1);
        ASSERT_TRUE(tempo.setTempo(0.0, 60.0f));
    }
    deliverChanges();
    root->handleMessage(&idle);
    EXPECT_DOUBLE_EQ(root->getLength(), 250.0) << "a slower tempo moves the end of musical content";
}

TEST_F(RootTest, UniqueNamesCountTheEventsOfTheClass) {
    struct Case {
        const char* takenName;
        const char* expected;
    };
    for (const Case& test : { Case { nullptr, "Audio 04" }, Case { "Audio 04", "Audio 05" } }) {
        SCOPED_TRACE(test.expected);
        FSharedHolder<RecordingRoot> project(new RecordingRoot("Song"));
        std::vector<MTrackEvent*> tracks;
        for (int index = 0; index < 3; ++index) {
            tracks.push_back(newTrackEvent(project.get(), "Audio"));
            static_cast<MListNode*>(project->getNode())->insertEvent(tracks.back());
        }
        static_cast<MListNode*>(project->getNode())->insertEvent(newPart("Audio", 0.0, 1.0));
        if (test.takenName) tracks[1]->setName(test.takenName);
        project->makeUniqueName(tracks[0]);
        EXPECT_STREQ(tracks[0]->getName()->getChars(), test.expected);
    }
}

TEST_F(RootTest, TracksAreNumberedDepthFirst) {
    MEvent* part = nullptr;
    MEvent* drums = addTrackWithPart("Drums", 0.0, part);
    MTrackEvent* inner = newTrackEvent(root.get(), "Kick");
    static_cast<MListNode*>(drums->getNode())->insertEvent(inner);
    MTrackEvent* bass = newTrackEvent(root.get(), "Bass");
    bass->setStart(1.0);
    node()->insertEvent(bass);
    root->numberTracks();
    EXPECT_EQ(root->numbers[drums], 1);
    EXPECT_EQ(root->numbers[inner], 2);
    EXPECT_EQ(root->numbers[bass], 3);
}

TEST_F(RootTest, RecordPassIsOneUndoStepForItsLastHolder) {
    MMacroCommand* first = root->beginRecordMacro();
    MMacroCommand* second = root->beginRecordMacro();
    ASSERT_EQ(first, second);
    // Recorders append what they already did.
    for (auto [holder, start] : { std::pair { first, 1.0 }, std::pair { second, 2.0 } }) {
        auto* command = new MInsertCommand(new NoteEvent(start, 1.0), node());
        command->execute();
        holder->append(command);
    }
    root->endRecordMacro(first);
    EXPECT_EQ(root->getHistory()->getUndoCount(), 0);
    root->endRecordMacro(second);
    ASSERT_EQ(root->getHistory()->getUndoCount(), 1);
    EXPECT_STREQ(root->getHistory()->peekUndo()->getTitle().getChars(), MRoot::recordText);
    root->getHistory()->undo();
    EXPECT_EQ(node()->getEventCount(), 0);
    MMacroCommand* empty = root->beginRecordMacro();
    root->endRecordMacro(empty);
    EXPECT_EQ(root->getHistory()->getRedoCount(), 1) << "an empty pass records nothing";
}

TEST_F(RootTest, ADoSendsTestConstraintsToTheEventsOfChangedNodes) {
    MEvent* part = nullptr;
    MEvent* track = addTrackWithPart("Drums", 0.0, part);
    auto* listener = new ListeningEvent(1.0, 4.0);
    listener->setNode(FSharedHolder<MPartNode>(new MPartNode("Take")).get());
    static_cast<MListNode*>(track->getNode())->insertEvent(listener);
    auto* bystander = new ListeningEvent(6.0, 1.0);
    static_cast<MListNode*>(part->getNode())->insertEvent(bystander);
    root->activate();
    deliverChanges();
    perform(new MInsertCommand(new NoteEvent(1.0, 1.0), static_cast<MListNode*>(listener->getNode())));
    EXPECT_EQ(listener->constraintTests, 1);
    EXPECT_TRUE(listener->sawAction);
    EXPECT_EQ(bystander->constraintTests, 0);
    root->getHistory()->undo();
    EXPECT_EQ(listener->constraintTests, 1) << "only a do is tested";
    deliverChanges();
    root->deactivate();
}

// The idle step reaches the events of every node changed and not yet delivered, however the
// list of them came and went before, and none once delivered.
TEST_F(RootTest, TheIdleStepReachesTheEventsOfTheNodesStillPending) {
    MEvent* part = nullptr;
    MEvent* track = addTrackWithPart("Drums", 0.0, part);
    ListeningEvent* listeners[2] {};
    for (int i = 0; i < 2; ++i) {
        listeners[i] = new ListeningEvent(1.0 + 5.0 * i, 4.0);
        listeners[i]->setNode(FSharedHolder<MPartNode>(new MPartNode("Take")).get());
        static_cast<MListNode*>(track->getNode())->insertEvent(listeners[i]);
    }
    root->activate();
    deliverChanges();
    FMessage idle(UController::idleTickMessage);
    auto change = [&](int i) { insertInto(listeners[i], new NoteEvent(1.0, 1.0)); };
    auto steps = [&] {
        for (ListeningEvent* listener : listeners) listener->idleSteps = 0;
        root->handleMessage(&idle);
        return std::pair { listeners[0]->idleSteps, listeners[1]->idleSteps };
    };
    EXPECT_EQ(steps(), std::pair(0, 0)) << "nothing changed";
    change(0);
    EXPECT_EQ(steps(), std::pair(1, 0)) << "one node changed";
    change(1);
    EXPECT_EQ(steps(), std::pair(1, 1)) << "both changed";
    root->getUpdater()->removePending(listeners[0]->getNode());
    EXPECT_EQ(steps(), std::pair(0, 1)) << "one taken out, the other still pending";
    deliverChanges();
    EXPECT_EQ(steps(), std::pair(0, 0)) << "delivered";
    change(1);
    EXPECT_EQ(steps(), std::pair(0, 1)) << "changed after a delivery";
    root->getUpdater()->discard();
    EXPECT_EQ(steps(), std::pair(0, 0)) << "discarded";
    change(0);
    EXPECT_EQ(steps(), std::pair(1, 0)) << "changed after a discard";
    deliverChanges();
    root->deactivate();
}

TEST_F(RootTest, AddingATrackNamesItAudio01InOneUndoStep) {
    MTrackEvent* track = newTrackEvent(root.get(), "Audio");
    MCommandBatch batch(root.get(), nullptr, false);
    batch.addInsertTrack(track, 0, true);
    EXPECT_TRUE(batch.perform("Add Track"));
    EXPECT_STREQ(track->getName()->getChars(), "Audio 01");
    EXPECT_EQ(root->getHistory()->getUndoCount(), 1);
    EXPECT_EQ(node()->getEventCount(), 1);
    root->getHistory()->undo();
    EXPECT_EQ(node()->getEventCount(), 0);
}

// A track that counts the "Domain Changed" messages it receives.
class DomainListeningTrack : public MTrack {
public:
    explicit DomainListeningTrack(MRoot* root) : MTrack(root, PDeviceLink()) { }
    int handleMessage(FMessage* message) override {
        if (message->isNamed(MNodeDomainCommand::domainChangedMessage)) ++domainChanges;
        return 0;
    }
    int domainChanges { 0 };
};

TEST_F(RootTest, ADomainChangeReachesTheActiveTracksOfTheNode) {
    FSharedHolder<MListNode> shared(new MListNode("Shared"));
    std::vector<FSharedHolder<DomainListeningTrack>> tracks;
    for (int index = 0; index < 3; ++index) {
        tracks.emplace_back(new DomainListeningTrack(root.get()));
        node()->insertEvent(new MTrackEvent(shared.get(), tracks.back().get()));
    }
    tracks[0]->activate();
    tracks[2]->activate();
    perform(new MNodeDomainCommand(shared.get(), TTimeDomain(TTimeDomain::samples, 48000.0)));
    EXPECT_EQ(tracks[0]->domainChanges, 1);
    EXPECT_EQ(tracks[1]->domainChanges, 0) << "an inactive track hears nothing";
    EXPECT_EQ(tracks[2]->domainChanges, 1);
    tracks[0]->deactivate();
    tracks[2]->deactivate();
}

}  // namespace
