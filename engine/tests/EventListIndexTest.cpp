// The position index of event lists: order of equal starts, places, look-ups
// by time and the index's agreement with the links after many edits, checked
// against a plain vector that models the list.

#include "collect/FSharedHolder.h"
#include "engine/MAccessor.h"
#include "engine/MEventList.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MSimpleMoveCommand.h"
#include "engine/tests/TestTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

// The list as a vector: a new event goes after the last one that starts at
// or before it, first when none does.
class NaiveEventModel {
public:
    void insert(MEvent* event) {
        const double start = event->getStart();
        auto place = events.end();
        while (place != events.begin() && !((*(place - 1))->getStart() <= start)) --place;
        events.insert(place, event);
    }
    void remove(MEvent* event) { events.erase(std::find(events.begin(), events.end(), event)); }
    int countBefore(double time) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [time](const MEvent* event) { return event->getStart() < time; }));
    }

    std::vector<MEvent*> events;
};

class EventListIndexTest : public testing::Test {
protected:
    MEventList& list() { return node->getEvents(); }

    // A new event at start, put into the list and into the model alike.
    void insertNew(NaiveEventModel& model, double start) {
        MEvent* event = newEvent(start);
        node->insertEvent(event);
        model.insert(event);
    }

    // Links, places, positions and look-ups by time all agree with the model.
    void expectMatches(const NaiveEventModel& model, const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(node->getEventCount(), static_cast<int>(model.events.size()));
        std::vector<MEvent*> linked;
        for (MEvent* event = list().firstEvent(); event; event = MEventList::following(event)) linked.push_back(event);
        ASSERT_EQ(linked, model.events);
        for (int place = 0; place < static_cast<int>(model.events.size()); ++place) {
            ASSERT_EQ(node->getEventAt(place), model.events[static_cast<std::size_t>(place)]) << place;
            ASSERT_EQ(list().indexOfEvent(model.events[static_cast<std::size_t>(place)]), place);
        }
        EXPECT_EQ(node->getEventAt(-1), nullptr);
        EXPECT_EQ(node->getEventAt(static_cast<int>(model.events.size())), nullptr);
        for (double time = -1.0; time <= 41.0; time += 0.5) {
            const int before = model.countBefore(time);
            ASSERT_EQ(list().countStartingBefore(time), before) << time;
            MEvent* expected = before < static_cast<int>(model.events.size())
                                   ? model.events[static_cast<std::size_t>(before)]
                                   : nullptr;
            ASSERT_EQ(list().firstStartingAtOrAfter(time), expected) << time;
        }
    }

    FSharedHolder<MListNode> node { new MListNode("Indexed") };
};

// Equal starts keep the order they were inserted in, over many blocks' worth
// of events that share a handful of starts.
TEST_F(EventListIndexTest, EqualStartsKeepInsertionOrderAcrossBlocks) {
    NaiveEventModel model;
    std::mt19937 random(3);
    for (int count = 0; count < 3000; ++count) {
        insertNew(model, static_cast<double>(random() % 5) * 10.0);
    }
    expectMatches(model, "after the inserts");
    // Every event of one start, taken out in a random order.
    std::vector<MEvent*> tens;
    for (MEvent* event : model.events)
        if (event->getStart() == 10.0) tens.push_back(event);
    std::shuffle(tens.begin(), tens.end(), random);
    for (MEvent* event : tens) {
        ASSERT_TRUE(node->removeEvent(event));
        model.remove(event);
        event->release();
    }
    expectMatches(model, "after the removals");
}

// Inserts, removals, moves and insertions beside an event, at random, over a
// list long enough to split and merge blocks.
TEST_F(EventListIndexTest, RandomEditsMatchTheModel) {
    NaiveEventModel model;
    std::mt19937 random(17);
    std::uniform_int_distribution<int> step(0, 79);
    const auto randomStart = [&random] { return static_cast<double>(random() % 80) * 0.5; };
    const auto anyEvent = [&] {
        return model.events[std::uniform_int_distribution<std::size_t>(0, model.events.size() - 1)(random)];
    };
    for (int round = 0; round < 6000; ++round) {
        const int what = model.events.size() < 50 ? 0 : step(random) % 5;
        if (what <= 1 || (what == 4 && round > 4000)) {
            insertNew(model, randomStart());
        } else if (what == 2 || round > 4000) {
            MEvent* event = anyEvent();
            ASSERT_TRUE(node->removeEvent(event));
            model.remove(event);
            event->release();
        } else if (what == 3) {
            // A move: out, a new start, in again.
            MEvent* event = anyEvent();
            node->removeEvent(event);
            model.remove(event);
            event->setStart(randomStart());
            node->insertEvent(event);
            model.insert(event);
        } else {
            // Beside an event with the same start, as the accessors insert.
            MEvent* existing = anyEvent();
            MEvent* event = newEvent(existing->getStart());
            const bool after = random() % 2 == 0;
            ASSERT_TRUE(after ? list().insertAfter(existing, event) : list().insertBefore(existing, event));
            event->setParent(node.get());
            const auto place = std::find(model.events.begin(), model.events.end(), existing);
            model.events.insert(after ? place + 1 : place, event);
        }
        if (round % 500 == 0) expectMatches(model, "during the edits");
    }
    expectMatches(model, "after the edits");
}

// Changes made through the base list's interface pass the index by; the next
// look-up still answers from the links.
TEST_F(EventListIndexTest, ChangesThroughTheBaseListAreSeen) {
    NaiveEventModel model;
    for (int start = 0; start < 1200; ++start) {
        insertNew(model, start * 0.03);
    }
    ASSERT_EQ(node->getEventAt(700), model.events[700]);
    CmIDLinkedList& base = list();
    MEvent* inserted = newEvent(model.events[300]->getStart());
    ASSERT_TRUE(base.insertAt(300, inserted));
    inserted->setParent(node.get());
    model.events.insert(model.events.begin() + 300, inserted);
    auto* removed = static_cast<MEvent*>(base.removeFirst());
    model.events.erase(model.events.begin());
    removed->setParent(nullptr);
    removed->release();
    expectMatches(model, "after the base list's changes");
    // A sorted insertion right after the stale index was rebuilt.
    MEvent* late = newEvent(20.0);
    node->insertEvent(late);
    model.insert(late);
    expectMatches(model, "after an insertion");
}

// A start that compares with nothing goes first, as it always has; an event
// that is not in the list has no place and removes nothing.
TEST_F(EventListIndexTest, UnorderedStartAndStrangerEvents) {
    NaiveEventModel model;
    for (double start : { 3.0, 1.0, std::numeric_limits<double>::quiet_NaN(), 2.0, 1.0 }) {
        insertNew(model, start);
    }
    ASSERT_TRUE(std::isnan(node->getEventAt(0)->getStart()));
    std::vector<MEvent*> linked;
    for (MEvent* event = list().firstEvent(); event; event = MEventList::following(event)) linked.push_back(event);
    EXPECT_EQ(linked, model.events);
    for (int place = 0; place < 5; ++place)
        EXPECT_EQ(node->getEventAt(place), model.events[static_cast<std::size_t>(place)]);

    FSharedHolder<MListNode> other(new MListNode("Other"));
    MEvent* stranger = newEvent(1.0);
    other->insertEvent(stranger);
    EXPECT_EQ(list().indexOfEvent(stranger), -1);
    EXPECT_EQ(other->getEvents().indexOfEvent(stranger), 0);
    EXPECT_FALSE(node->removeEvent(stranger));
    EXPECT_EQ(node->getEventCount(), 5);
}

// A moved list answers from its own events; the list it came from is empty.
TEST_F(EventListIndexTest, MovedListIndexesItsEvents) {
    MEventList source;
    source.setOwnership(CmContainer::Ownership::owns);
    std::vector<MEvent*> events;
    for (int start = 0; start < 700; ++start) {
        events.push_back(newEvent(699 - start));
        source.addEvent(events.back());
    }
    ASSERT_EQ(source.eventAt(0), events.back());
    MEventList moved(std::move(source));
    EXPECT_EQ(source.eventAt(0), nullptr);
    EXPECT_EQ(source.firstStartingAtOrAfter(0.0), nullptr);
    for (int place = 0; place < 700; ++place)
        ASSERT_EQ(moved.eventAt(place), events[static_cast<std::size_t>(699 - place)]);
    EXPECT_EQ(moved.firstStartingAtOrAfter(350.5), events[348]);
}

// Edits of a list that already spans several blocks, each checked against the
// model and followed by insertions at equal starts, at the front and at the
// back. Sorted insertions search the starts the index kept as the events came
// in; the cases that change starts in place, as moves and time conversions
// may, leave those kept starts behind the events' own.
TEST_F(EventListIndexTest, EditsOfAFullListKeepTheOrder) {
    // The model's part of moves in the order given, as the commands will make them;
    // the starts are put back, for the commands to change.
    const auto modelMoves = [](NaiveEventModel& model, const std::vector<std::pair<MEvent*, double>>& moves) {
        std::vector<double> before;
        for (const auto& [event, to] : moves) {
            before.push_back(event->getStart());
            model.remove(event);
            event->setStart(to);
            model.insert(event);
        }
        for (std::size_t step = moves.size(); step-- > 0;) moves[step].first->setStart(before[step]);
    };
    struct Case {
        const char* name;
        std::function<void(MListNode& node, NaiveEventModel& model)> edit;
    };
    const Case cases[] = {
        { "nothing before the insertions", [](MListNode&, NaiveEventModel&) {} },
        { "every third event taken out during a pass",
          [](MListNode& node, NaiveEventModel& model) {
              const int count = node.getEventCount();
              int passed = 0;
              FSharedHolder<MAccessor> accessor(node.createAccessor(MAccessor::writeMode));
              for (accessor->first(); !accessor->isDone(); ++passed) {
                  MEvent* event = accessor->next();
                  if (passed % 3 != 0) continue;
                  ASSERT_TRUE(accessor->remove(event));
                  model.remove(event);
                  event->release();
              }
              EXPECT_EQ(passed, count);
          } },
        { "moves done, undone and redone",
          [&](MListNode& node, NaiveEventModel& model) {
              // Every fifth event 7.5 later, the latest round to the front.
              FSharedHolder<MMacroCommand> macro(new MMacroCommand);
              std::vector<std::pair<MEvent*, double>> done;
              std::vector<std::pair<MEvent*, double>> undone;
              for (std::size_t place = 0; place < model.events.size(); place += 5) {
                  MEvent* event = model.events[place];
                  done.emplace_back(event, std::fmod(event->getStart() + 7.5, 40.0));
                  undone.emplace(undone.begin(), event, event->getStart());
                  macro->append(new MSimpleMoveCommand(event, &node, done.back().second));
              }
              modelMoves(model, done);
              macro->execute();
              expectMatches(model, "done");
              modelMoves(model, undone);
              macro->undoIfDone();
              expectMatches(model, "undone");
              modelMoves(model, done);
              macro->redoIt();
              macro->setState(MCommand::doneState);
          } },
        { "every start halved in place, the order kept",
          [](MListNode&, NaiveEventModel& model) {
              for (MEvent* event : model.events) event->setStart(event->getStart() * 0.5 + 2.0);
          } },
        { "the first event at 20 set to 19.75 in place, between its neighbours",
          [](MListNode&, NaiveEventModel& model) {
              const auto first = std::find_if(model.events.begin(), model.events.end(),
                                              [](const MEvent* event) { return event->getStart() == 20.0; });
              ASSERT_NE(first, model.events.end());
              (*first)->setStart(19.75);
          } },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        node = FSharedHolder<MListNode>(new MListNode("Indexed"));
        NaiveEventModel model;
        std::mt19937 random(5);
        for (int count = 0; count < 3000; ++count) {
            insertNew(model, static_cast<double>(random() % 80) * 0.5);
        }
        each.edit(*node, model);
        expectMatches(model, "after the edit");
        for (int count = 0; count < 1800; ++count) {
            // An existing start past a block's worth of its own, the front, the back.
            const double start = count % 3 == 0 ? 19.75 : count % 3 == 1 ? -0.5 : 40.0;
            insertNew(model, start);
        }
        expectMatches(model, "after the insertions");
    }
}

}  // namespace
