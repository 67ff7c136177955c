// The player's walk: cycle folding, what is handed out, and its place among
// the transport's listeners.

#include "devices/PEvent.h"
#include "engine/MContext.h"
#include "engine/MPlayer.h"
#include "engine/MProject.h"
#include "engine/tests/RootTestTree.h"
#include "transport/TGTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Span = std::pair<double, double>;

// A plain event that is neither a part nor a track, as a note is.
class TimedNote : public MEvent {
public:
    TimedNote(double start, double length) : start(start), length(length) { }
    TimedNote(const TimedNote& other) = default;
    CmObject* clone() const override { return new TimedNote(*this); }
    void setStart(double value) override { start = value; }
    double getStart() const override { return start; }
    void setLength(double value) override { length = value; }
    double getLength() const override { return length; }
    MListNode* getParent() const override { return parent; }
    void setParent(MListNode* list) override { parent = list; }

private:
    double start { 0.0 };
    double length { 0.0 };
    MListNode* parent { nullptr };
};

// Serves every track; its items are plain timed events whose times it records.
class RecordingPlayer : public MPlayer {
public:
    bool acceptsTrack(const MEvent* event) const override { return event->isTrack(); }
    bool isTargetTrack(const MEvent* event) const override { return event->isTrack(); }
    PEvent* createPlayItem(const MContext* context, MEvent* event) override {
        auto* item = new PEvent;
        item->setStart(context->getStart(event));
        item->setLength(context->getLength(event));
        return item;
    }
    void queueItem(MPlayState&, const MContext*, PEvent* item) override {
        items.emplace_back(item->getStart(), item->getEnd());
    }
    std::vector<Span> items;
};

class PlayerTest : public testing::Test {
protected:
    PlayerTest() {
        track = newTrackEvent(root.get(), "Audio");
        track->setLength(100.0);
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        project.setPlayFocus(nullptr, rootContext.get(), root.get());
    }
    ~PlayerTest() override { project.setPlayFocus(nullptr, nullptr, nullptr); }
    MEvent* note(double start, double length) {
        auto* event = new TimedNote(start, length);
        static_cast<MListNode*>(track->getNode())->insertEvent(event);
        return event;
    }
    void cycle(MPlayState& state, double start, double end) {
        state.cycleActive = true;
        state.cycleStart = start;
        state.cycleEnd = end;
        state.cycleLength = end - start;
    }

    MProject project;
    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<MContext> rootContext { new MContext(root.get()) };
    MEvent* track { nullptr };
    RecordingPlayer player;
};

TEST_F(PlayerTest, AWindowOverTheCycleEndFoldsIntoTheCycle) {
    note(4.1, 0.05);
    note(4.5, 0.1);
    note(7.95, 0.02);
    MPlayState& state = player.getPlayState();
    cycle(state, 4.0, 8.0);
    state.position = 7.9;
    player.advance(7.9, 8.2, state, MPlayer::windowMode);
    ASSERT_EQ(player.items.size(), 2u);
    EXPECT_NEAR(player.items[0].first, 7.95, 1e-9);
    EXPECT_NEAR(player.items[1].first, 8.1, 1e-9) << "items after the jump carry song times";
    EXPECT_NEAR(player.items[1].second, 8.15, 1e-9);
    EXPECT_EQ(state.cycleCount, 1);
    EXPECT_DOUBLE_EQ(state.cycleOffset, 4.0);
    EXPECT_FALSE(state.jumped);
    EXPECT_DOUBLE_EQ(state.position, 8.2);
}

TEST_F(PlayerTest, MutedDisabledAndEarlierEventsAreNotHandedOut) {
    note(1.0, 0.1)->setMuted(true);
    note(1.1, 0.1)->setDisabled(true);
    note(0.5, 1.0);
    note(1.2, 0.1);
    MPlayState state;
    player.advance(1.0, 1.5, state, MPlayer::windowMode);
    EXPECT_EQ(player.items, (std::vector<Span> { { 1.2, 1.3 } })) << "the event from 0.5 started before the window";
    player.items.clear();
    player.advance(0.0, 1.5, state, MPlayer::collectMode);
    EXPECT_EQ(player.items, (std::vector<Span> { { 0.5, 1.5 }, { 1.2, 1.3 } }));
}

TEST_F(PlayerTest, PartChildrenAreClippedToTheirPart) {
    MPartEvent* part = newPart("Take", 2.0, 1.0);
    static_cast<MListNode*>(track->getNode())->insertEvent(part);
    auto* partNode = static_cast<MListNode*>(part->getNode());
    partNode->insertEvent(new TimedNote(-0.00005, 0.5));
    partNode->insertEvent(new TimedNote(0.75, 0.5));
    MPlayState state;
    player.advance(2.0, 3.5, state, MPlayer::windowMode);
    ASSERT_EQ(player.items.size(), 2u);
    EXPECT_NEAR(player.items[0].first, 2.0, 1e-9) << "a child just before the window counts as at its start";
    EXPECT_NEAR(player.items[1].second, 3.0, 1e-9) << "cut at the part's end";
}

TEST_F(PlayerTest, NothingPlaysWithoutAFocus) {
    note(1.0, 0.1);
    project.setPlayFocus(nullptr, nullptr, nullptr);
    EXPECT_FALSE(player.isActive());
    MPlayState state;
    player.advance(0.0, 2.0, state, MPlayer::windowMode);
    EXPECT_TRUE(player.items.empty());
}

TEST_F(PlayerTest, TheLastSourceLeavingUnregistersThePlayer) {
    TGTransport transport;
    auto* first = track->getTrack();
    FSharedHolder<MTrack> second(new MTrack(root.get(), PDeviceLink()));
    player.addSource(first);
    player.addSource(second.get());
    EXPECT_EQ(transport.getListenerCount(), 1);
    player.removeSource(first);
    EXPECT_EQ(transport.getListenerCount(), 1);
    player.removeSource(second.get());
    EXPECT_EQ(transport.getListenerCount(), 0);
    player.addSource(first);
    EXPECT_EQ(transport.getListenerCount(), 1) << "the first source registers it again";
    player.removeSource(first);
}

TEST_F(PlayerTest, ContextOfASourceTrack) {
    FSharedHolder<MContext> missing(player.createPlayContext(nullptr));
    EXPECT_FALSE(missing);
    FSharedHolder<MContext> found(player.createPlayContext(track->getTrack()));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->getEvent(), track);
}

// Running windows late in a long list hand out exactly the events the rules
// of the walk pick: those that start in the window (a start within the
// tolerance of its beginning counts), not those that began before it and
// still sound, nor those at its end.
TEST_F(PlayerTest, RunningWindowsLateInALongListHandOutWhatTheyCover) {
    std::vector<Span> notes;
    for (int index = 0; index < 3000; ++index) notes.emplace_back(index * 0.03, 0.5);
    // Around the windows' edges, within and beyond the tolerance.
    for (double edge : { 60.0, 60.25, 60.5, 61.75 })
        for (double shift : { -0.0002, -0.00005, 0.0, 0.00005, 0.0002 }) notes.emplace_back(edge + shift, 0.1);
    for (const Span& span : notes) note(span.first, span.second);
    const auto nearly = [](double a, double b) { return std::fabs(a - b) < MPlayer::epsilon; };
    MPlayState state;
    for (double from = 60.0; from < 61.9; from += 0.25) {
        const double to = from + 0.25;
        player.items.clear();
        player.advance(from, to, state, MPlayer::windowMode);
        std::vector<Span> expected;
        for (const Span& span : notes) {
            const double start = span.first;
            const bool beforeEnd = !(start > to || nearly(start, to));
            const bool notBefore = !(start < from && !nearly(start, from));
            if (beforeEnd && notBefore) expected.emplace_back(start, start + span.second);
        }
        std::sort(expected.begin(), expected.end());
        std::vector<Span> handedOut = player.items;
        std::sort(handedOut.begin(), handedOut.end());
        ASSERT_EQ(handedOut.size(), expected.size()) << from;
        for (std::size_t index = 0; index < expected.size(); ++index) {
            EXPECT_NEAR(handedOut[index].first, expected[index].first, 1e-9) << from;
            EXPECT_NEAR(handedOut[index].second, expected[index].second, 1e-9) << from;
        }
    }
    // Gathering up to a place still hands out what sounds there: the notes
    // from 60.51 to 60.99.
    player.items.clear();
    player.advance(61.0, 61.1, state, MPlayer::collectMode);
    const auto sounding = std::count_if(player.items.begin(), player.items.end(),
                                        [](const Span& item) { return item.first < 61.0 - MPlayer::epsilon; });
    EXPECT_EQ(sounding, 17);
}

}  // namespace
