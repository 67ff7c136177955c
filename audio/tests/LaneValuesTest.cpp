// The decibel values and the stacking order of events.

#include "audio/MEventArray.h"
#include "audio/PDbDisplayValue.h"
#include "audio/PDbValue.h"
#include "collect/CmText.h"
#include "collect/FClassRegistry.h"
#include "engine/MEvent.h"
#include "timeedit/MEventDrawOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

std::string textOf(const UValue& value) {
    CmText text;
    value.toString(text);
    return text.getChars();
}

TEST(PDbValueTest, ConvertsGainsOnTheEventVolumeRange) {
    PDbValue volume(-60.0f, 6.0f);
    EXPECT_FLOAT_EQ(volume.getFloat(), -60.0f);
    EXPECT_EQ(volume.getDecimals(), 2);

    volume.setGain(0.0f);
    EXPECT_FLOAT_EQ(volume.getFloat(), -60.0f);
    EXPECT_NEAR(volume.getGain(), 0.001f, 1e-7f);

    volume.setGain(2.0f);
    EXPECT_FLOAT_EQ(volume.getFloat(), 6.0f);

    volume.setGain(0.5f);
    EXPECT_EQ(textOf(volume), "-6.02");
    EXPECT_NEAR(volume.getGain(), 0.5f, 1e-6f);

    volume.setNormalized(0.5f);
    EXPECT_FLOAT_EQ(volume.getFloat(), -27.0f);
    EXPECT_FLOAT_EQ(volume.getNormalized(), 0.5f);

    volume.userSetGain(-1.0f);
    EXPECT_FLOAT_EQ(volume.getFloat(), -60.0f);
}

TEST(PDbValueTest, KnowsItsClassAndCopiesItsRange) {
    std::unique_ptr<CmObject> made(FClassRegistry::newInstance("PDbValue"));
    ASSERT_NE(made, nullptr);
    auto* value = static_cast<PDbValue*>(made.get());
    EXPECT_TRUE(value->isKindOf("UFloatValue"));
    EXPECT_FLOAT_EQ(value->getMinFloat(), -47.0f);
    EXPECT_FLOAT_EQ(value->getMaxFloat(), 0.0f);

    PDbValue gain(-50.0f, 20.0f);
    gain.setGain(2.0f);
    std::unique_ptr<CmObject> copy(gain.clone());
    auto* copied = static_cast<PDbValue*>(copy.get());
    EXPECT_FLOAT_EQ(copied->getMaxFloat(), 20.0f);
    EXPECT_EQ(textOf(*copied), "6.02");
}

TEST(PDbDisplayValueTest, ShowsTheTableTexts) {
    struct Case {
        int step;
        const char* text;
    };
    const Case cases[] { { 0, "-oo" },    { 128, "0" },   { 1, "-42" },   { 12, "-20" },  { 13, "-20.0" },
                         { 16, "-18.0" }, { 41, "-9.9" }, { 64, "-6.0" }, { 127, "-0.1" } };
    PDbDisplayValue value;
    EXPECT_EQ(value.getMax(), 128);
    for (const Case& c : cases) {
        value.setValue(c.step);
        EXPECT_EQ(textOf(value), c.text) << "step " << c.step;
    }
    value.setValue(500);
    EXPECT_EQ(textOf(value), "0");
    EXPECT_TRUE(PDbDisplayValue::startUp());
    EXPECT_STREQ(PDbDisplayValue::textOf(-1), "");
}

// An event with the three keys of the stacking order.
class KeyedEvent : public MEvent {
public:
    KeyedEvent(double start, std::int32_t vertical = 0, std::int32_t priority = 0)
        : start(start), vertical(vertical), priority(priority) { }
    KeyedEvent(const KeyedEvent& other) = default;
    CmObject* clone() const override { return new KeyedEvent(*this); }
    void setStart(double value) override { start = value; }
    double getStart() const override { return start; }
    void setLength(double) override { }
    double getLength() const override { return 1.0; }
    std::int32_t getVertical() const override { return vertical; }
    std::int32_t getPriority() const override { return priority; }

private:
    double start { 0.0 };
    std::int32_t vertical { 0 };
    std::int32_t priority { 0 };
};

std::vector<MEvent*> contentsOf(const MEventArray& array) {
    std::vector<MEvent*> out;
    for (auto it = array.createIterator(); !it->atEnd();) out.push_back(*it->next());
    return out;
}

TEST(MEventArrayTest, DescendingStartsComeOutAscending) {
    std::vector<std::unique_ptr<KeyedEvent>> events;
    MEventArray array;
    for (int i = 24; i >= 0; --i) {
        events.push_back(std::make_unique<KeyedEvent>(i * 0.5));
        ASSERT_TRUE(array.add(events.back().get()));
    }
    EXPECT_EQ(array.count(), 25);
    EXPECT_EQ(array.getCapacity(), 30);
    const std::vector<MEvent*> sorted = contentsOf(array);
    for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_DOUBLE_EQ(sorted[i]->getStart(), i * 0.5);
}

TEST(MEventArrayTest, EqualKeysKeepTheOrderOfAdding) {
    KeyedEvent early(1.0), first(2.0), second(2.0), third(2.0), late(3.0);
    MEventArray array(100, 100);
    for (MEvent* e : std::vector<MEvent*> { &late, &first, &early, &second, &third }) ASSERT_TRUE(array.add(e));
    EXPECT_EQ(contentsOf(array), (std::vector<MEvent*> { &early, &first, &second, &third, &late }));

    KeyedEvent probe(2.0);
    EXPECT_EQ(*array.find(&probe), &first);
    EXPECT_TRUE(array.contains(&probe));
    EXPECT_EQ(array.occurrences(&probe), 3);
    EXPECT_EQ(array.findInsertIndex(&probe), 4);

    // Removal by value takes the first equal element, whichever event was given.
    EXPECT_TRUE(array.removeValue(&third));
    EXPECT_EQ(contentsOf(array), (std::vector<MEvent*> { &early, &second, &third, &late }));
    KeyedEvent absent(7.0);
    EXPECT_FALSE(array.removeValue(&absent));
    EXPECT_EQ(*array.find(&absent), nullptr);
}

TEST(MEventArrayTest, PriorityValuesOrderBeforeStarts) {
    KeyedEvent lowFirstLate(50.0, 0, 9), highFirstEarly(0.0, 1, 0), lowSecond(60.0, 0, 1), plain(1.0);
    MEventArray array;
    for (MEvent* e : std::vector<MEvent*> { &highFirstEarly, &lowFirstLate, &plain, &lowSecond }) array.add(e);
    EXPECT_EQ(contentsOf(array), (std::vector<MEvent*> { &plain, &lowSecond, &lowFirstLate, &highFirstEarly }));
}

// The lanes draw and hit-test in the order the arrays keep: a higher level lies over a higher number.
TEST(MEventArrayTest, TheLanesDrawingOrderIsTheArraysOrder) {
    KeyedEvent levelOneNumberOne(0.0, 1, 1), levelZeroNumberTwo(0.0, 0, 2), levelZeroNumberOne(5.0, 0, 1),
        levelOneNumberOneLater(1.0, 1, 1);
    const std::vector<MEvent*> added { &levelOneNumberOneLater, &levelOneNumberOne, &levelZeroNumberTwo,
                                       &levelZeroNumberOne };
    MEventArray array;
    for (MEvent* e : added) array.add(e);
    std::vector<MEvent*> drawn = added;
    MEventDrawOrder::sort(drawn);
    EXPECT_EQ(drawn, contentsOf(array));
    EXPECT_EQ(drawn, (std::vector<MEvent*> { &levelZeroNumberOne, &levelZeroNumberTwo, &levelOneNumberOne,
                                             &levelOneNumberOneLater }));
}

// Orders already drawn as they stand, orders that are not, and ties in every key: the
// drawing order is what a stable sort by the three keys makes of each.
TEST(MEventArrayTest, TheDrawingOrderIsTheStableSortOfEachOrder) {
    KeyedEvent a(0.0), b(1.0), c(1.0), d(2.0, 0, 1), e(0.5, 1, 0), f(0.5, 1, 0), g(3.0, 1, 2);
    const std::vector<std::vector<MEvent*>> orders {
        {},
        { &a },
        { &a, &b, &c, &d, &e, &f, &g },
        { &a, &c, &b, &d, &f, &e, &g },
        { &g, &f, &e, &d, &c, &b, &a },
        { &b, &a, &c },
        { &a, &b, &c, &d, &e, &f, &g, &a },
        { &e, &a, &b, &c, &d },
        { &a, &b, &d, &c },
        { &a, &e, &b },
    };
    int unchanged = 0;
    for (const std::vector<MEvent*>& order : orders) {
        std::vector<MEvent*> expected = order;
        std::stable_sort(expected.begin(), expected.end(), MEventDrawOrder::isBelow);
        std::vector<MEvent*> drawn = order;
        MEventDrawOrder::sort(drawn);
        EXPECT_EQ(drawn, expected) << "order " << (&order - orders.data());
        unchanged += drawn == order ? 1 : 0;
    }
    EXPECT_EQ(unchanged, 4) << "the table holds orders drawn as they stand and orders that are not";
}

TEST(MEventArrayTest, OutOfRangeAccessAnswersTheNullEntry) {
    KeyedEvent a(1.0), b(2.0);
    MEventArray array;
    array.add(&a);
    array.add(&b);
    struct Case {
        std::int32_t index;
        MEvent* expected;
    };
    for (const Case& c : { Case { -1, nullptr }, Case { 0, &a }, Case { 1, &b }, Case { 2, nullptr } }) {
        ASSERT_NE(array.at(c.index), nullptr);
        EXPECT_EQ(*array.at(c.index), c.expected) << "index " << c.index;
    }
    EXPECT_EQ(array.at(-1), array.at(2));
    static_assert(std::is_same_v<decltype(array.at(-1)), MEvent* const*>, "nothing is written through an entry");
    EXPECT_FALSE(array.removeAt(2));
    EXPECT_FALSE(array.removeAt(-1));

    auto it = array.createIterator();
    it->last();
    EXPECT_EQ(*it->previous(), &b);
    EXPECT_EQ(*it->previous(), &a);
    EXPECT_TRUE(it->atEnd());
    EXPECT_EQ(*it->current(), nullptr);
}

TEST(MEventArrayTest, CapacityLimitsAndRemovals) {
    KeyedEvent a(1.0), b(2.0), c(3.0);
    MEventArray fixed(2, 0);
    EXPECT_TRUE(fixed.add(&c));
    EXPECT_TRUE(fixed.add(&a));
    EXPECT_FALSE(fixed.add(&b));
    EXPECT_EQ(contentsOf(fixed), (std::vector<MEvent*> { &a, &c }));
    EXPECT_FALSE(fixed.insertAt(1, &b));

    EXPECT_TRUE(fixed.setCapacity(1));
    EXPECT_EQ(contentsOf(fixed), (std::vector<MEvent*> { &a }));
    EXPECT_FALSE(fixed.setCapacity(-1));
    EXPECT_EQ(fixed.getCapacity(), 1);

    auto it = fixed.createIterator();
    EXPECT_TRUE(fixed.removeCurrent(*it));
    EXPECT_TRUE(fixed.isEmpty());
    EXPECT_FALSE(fixed.removeCurrent(*it));

    MEventArray grown;
    grown.add(&a);
    grown.add(&c);
    EXPECT_TRUE(grown.insertAt(grown.findInsertIndex(&b), &b));
    EXPECT_EQ(contentsOf(grown), (std::vector<MEvent*> { &a, &b, &c }));
    EXPECT_TRUE(grown.removeAt(0));
    EXPECT_EQ(contentsOf(grown), (std::vector<MEvent*> { &b, &c }));
    grown.removeAll();
    EXPECT_TRUE(grown.isEmpty());
    EXPECT_EQ(grown.getCapacity(), 10);
    EXPECT_TRUE(grown.setCapacity(0));
    EXPECT_EQ(grown.getCapacity(), 0);
    EXPECT_EQ(grown.clone()->getCapacity(), 0);
}

}  // namespace
