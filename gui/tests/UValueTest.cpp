#include "testsupport/gui/WindowFixture.h"

#include "collect/CmText.h"
#include "collect/FDependencies.h"
#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "gui/grid/UScale.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UIntValue.h"
#include "gui/values/URationalValue.h"
#include "gui/values/USecondsValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UZoomValue.h"

#include <climits>
#include <sstream>
#include <string>

namespace {

// A client that counts the user changes it hears.
class Client : public CmObject {
public:
    void update(CmObject*, FChangeMessage) override { ++told; }
    int told { 0 };
};

std::string textOf(const UValue& value) {
    CmText text;
    value.toString(text);
    return text.getChars();
}

// Writes the value through an object archive and reads a new one back.
template <class Value>
FSharedHolder<Value> roundTrip(const Value& value) {
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        archive.writeObject(&value, false);
    }
    stream.rewind();
    FStreamArchive archive(&stream, false);
    return FSharedHolder<Value>(static_cast<Value*>(archive.readObject(value.getClassName(), false)));
}

TEST(UValueTest, TypedTextThatOverflowsAnIntIsClampedToTheRange) {
    UIntValue value(INT_MIN, INT_MAX);
    struct Case {
        int start;
        const char* text;
        int result;
    };
    const Case cases[] { { 0, "1e10", INT_MAX },
                         { 0, "-1e10", INT_MIN },
                         { 100000, "100000*", INT_MAX },
                         { -100000, "100000*", INT_MIN },
                         { INT_MAX, "1+", INT_MAX },
                         { INT_MIN, "1-", INT_MIN },
                         { 7, "1e-400", 0 },
                         { 7, "1e400", INT_MAX },
                         { 5, "0.5/", 10 },
                         { 5, "-2.5+", 3 },
                         { 5, "nan", 0 },
                         { 5, "inf*", INT_MAX },
                         { 0, " +12abc", 12 } };
    for (const Case& c : cases) {
        value.setValue(c.start);
        value.fromString(c.text);
        EXPECT_EQ(value.getValue(), c.result) << c.start << " " << c.text;
    }
    UIntValue small(0, 10);
    small.fromString("1e10");
    EXPECT_EQ(small.getValue(), 10);
}

TEST(UValueTest, FloatValuesShowTheirDecimalsAndReadTypedArithmetic) {
    UFloatValue value(-1e6f, 1e6f);
    value.setDecimals(0);
    struct Shown {
        float number;
        const char* text;
    };
    for (const Shown& s : { Shown { 0.5f, "0.5" }, Shown { 3.0f, "3" }, Shown { 2.25f, "2.25" },
                            Shown { 12.5f, "12.5" }, Shown { 12.05f, "12.05" }, Shown { -4.0f, "-4" } }) {
        value.setFloat(s.number);
        EXPECT_EQ(textOf(value), s.text) << s.number;
    }
    value.setDecimals(2);
    value.setFloat(3.0f);
    EXPECT_EQ(textOf(value), "3.00");
    UFloatValue quarter;
    quarter.setFloat(0.25f);
    EXPECT_EQ(textOf(quarter), "0.2500") << "four decimals by default";
    value.setDecimals(1000);
    EXPECT_EQ(value.getDecimals(), UFloatValue::maxDecimals);
    value.setDecimals(-3);
    EXPECT_EQ(value.getDecimals(), 0);

    struct Typed {
        float start;
        const char* text;
        float result;
    };
    for (const Typed& t : { Typed { 1.5f, "2*", 3.0f }, Typed { 1.5f, "2,5+", 4.0f }, Typed { 1.5f, "0/", 1.5f },
                            Typed { 3.0f, "4/", 0.75f }, Typed { 3.0f, "0.5-", 2.5f }, Typed { 3.0f, "1e40", 1e6f },
                            Typed { 3.0f, "-1e300*", -1e6f }, Typed { 3.0f, "", 0.0f } }) {
        value.setFloat(t.start);
        value.fromString(t.text);
        EXPECT_FLOAT_EQ(value.getFloat(), t.result) << t.start << " " << t.text;
    }
    value.setFloat(-2.75f);
    EXPECT_EQ(value.getValue(), -2) << "the integer view truncates toward zero";
    UFloatValue huge(-3e38f, 3e38f);
    huge.setFloat(3e38f);
    EXPECT_EQ(huge.getValue(), INT_MAX);
    EXPECT_EQ(huge.getMin(), INT_MIN);
}

TEST(UValueTest, FloatStepsAlwaysReachTheClientAndNormalizedStaysInTheRange) {
    FSharedHolder<UFloatValue> value(new UFloatValue(0.0f, 10.0f));
    Client client;
    value->setClient(&client, 1);
    value->setFloat(10.0f);
    value->stepUp();
    EXPECT_EQ(client.told, 1) << "a float step tells the client even at the maximum";
    EXPECT_FLOAT_EQ(value->getFloat(), 10.0f);
    FSharedHolder<UIntValue> integer(new UIntValue(0, 10));
    integer->setClient(&client, 2);
    integer->setValue(10);
    integer->stepUp();
    EXPECT_EQ(client.told, 1) << "an integer step at the maximum does nothing";

    value->setNormalized(0.25f);
    EXPECT_FLOAT_EQ(value->getFloat(), 2.5f);
    value->setNormalized(1.5f);
    EXPECT_FLOAT_EQ(value->getFloat(), 10.0f);
    value->setNormalized(-1.0f);
    EXPECT_FLOAT_EQ(value->getFloat(), 0.0f);

    FSharedHolder<URationalValue> rational(new URationalValue);
    rational->setRational(7, 2);
    value->assignFrom(rational.get());
    EXPECT_FLOAT_EQ(value->getFloat(), 3.0f) << "the integer quotient; the fraction is dropped";
    UFloatValue other(0.0f, 10.0f);
    other.setFloat(6.5f);
    value->assignFrom(&other);
    EXPECT_FLOAT_EQ(value->getFloat(), 6.5f);
    value->setClient(nullptr, 0);
    integer->setClient(nullptr, 0);
}

TEST(UValueTest, RationalValuesKeepTheirFractionAndClampWhatOverflows) {
    URationalValue value;
    EXPECT_EQ(textOf(value), "1/1");
    value.setRational(-3, 4);
    EXPECT_EQ(textOf(value), "-3/4");
    value.setRational(3, -4);
    EXPECT_EQ(textOf(value), "-3/4");
    value.setRational(-3, -4);
    EXPECT_EQ(textOf(value), "3/4");
    value.setRational(7, 2);
    EXPECT_EQ(value.getValue(), 3);
    value.setRational(INT_MIN, -1);
    EXPECT_EQ(value.getValue(), INT_MAX) << "the quotient does not overflow";
    EXPECT_EQ(textOf(value), "2147483648/1");
    value.setRational(5, 0);
    EXPECT_EQ(value.getDenominator(), 1);
    struct Case {
        const char* text;
        int numerator;
        int denominator;
    };
    for (const Case& c :
         { Case { "6/8", 6, 8 }, Case { "3/0", 3, 1 }, Case { "2,5", 2, 1 }, Case { "x/y", 0, 1 }, Case { "/4", 0, 4 },
           Case { "-1/3", -1, 3 }, Case { "1e10/3", INT_MAX, 3 }, Case { "3/-1e10", 3, INT_MIN } }) {
        value.fromString(c.text);
        EXPECT_EQ(value.getNumerator(), c.numerator) << c.text;
        EXPECT_EQ(value.getDenominator(), c.denominator) << c.text;
    }
    value.setRational(INT_MAX, 1);
    value.stepUp();
    EXPECT_EQ(value.getNumerator(), INT_MAX);
}

TEST(UValueTest, SecondsShowInTheirModeAndReadFieldsWithoutOverflow) {
    USecondsValue value;
    struct Shown {
        int seconds;
        int mode;
        const char* text;
    };
    for (const Shown& s : { Shown { 3725, 0, "01:02:05" }, Shown { 3725, 1, "01:02:05" }, Shown { 3725, 2, "62:05" },
                            Shown { 125, 0, "00:02:05" }, Shown { 125, 1, "02:05" }, Shown { 125, 2, "02:05" },
                            Shown { INT_MAX, 0, "596523:14:07" } }) {
        value.setMode(s.mode);
        value.setValue(s.seconds);
        EXPECT_EQ(textOf(value), s.text) << s.seconds << " in mode " << s.mode;
    }
    struct Typed {
        const char* text;
        int seconds;
    };
    for (const Typed& t :
         { Typed { "90", 90 }, Typed { "1:30", 90 }, Typed { "1:75", 135 }, Typed { "1:0:5", 3605 }, Typed { "", 0 },
           Typed { "abc", 0 }, Typed { "-5", 0 }, Typed { " 2 : 3", 2 }, Typed { "999999:0:0", INT_MAX },
           Typed { "99999999999999999999999", INT_MAX }, Typed { "1:-99999999999999999:0", 0 } }) {
        value.setValue(7);
        value.fromString(t.text);
        EXPECT_EQ(value.getValue(), t.seconds) << t.text;
    }
}

TEST(UValueTest, AStringListChoosesByIndexAndKeepsItsRangeWithItsItems) {
    const char* const texts[] { "b", "a", nullptr };
    UStringListValue list(texts);
    EXPECT_EQ(list.getValue(), 0);
    EXPECT_EQ(textOf(list), "b");
    EXPECT_EQ(list.getFlags() & UValue::kindMask, UValue::kindList);
    list.insertItemSorted("ab");
    EXPECT_EQ(list.getValue(), 0);
    EXPECT_EQ(textOf(list), "ab") << "the new item took index 0";
    EXPECT_EQ(list.getMax(), 2);
    list.insertItemSorted("c");
    EXPECT_EQ(list.getItemAt(3)->getChars(), std::string("c"));
    list.fromString("a");
    EXPECT_EQ(list.getValue(), 2);
    list.fromString("zzz");
    EXPECT_EQ(list.getValue(), 2) << "an unknown text changes nothing";
    EXPECT_FALSE(list.setItem(4, "d"));
    EXPECT_TRUE(list.setItem(2, "A"));
    EXPECT_EQ(textOf(list), "A");
    list.removeAllItems();
    EXPECT_EQ(list.getValue(), -1);
    EXPECT_EQ(list.getMin(), -1);
    EXPECT_EQ(list.getMax(), -1);
    EXPECT_EQ(textOf(list), "");
    UStringListValue empty;
    EXPECT_EQ(empty.getValue(), -1);
    empty.addItem("only");
    EXPECT_EQ(empty.getValue(), 0) << "the first item becomes the choice";
}

TEST(UValueTest, ALockedValueIgnoresUserChangesThroughTheLockingPath) {
    FSharedHolder<UIntValue> value(new UIntValue(0, 100));
    Client client;
    value->setClient(&client, 7);
    value->lockUserEdit();
    value->userSetValueUnlessLocked(40);
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_EQ(client.told, 0);
    value->userSetValue(30);
    EXPECT_EQ(value->getValue(), 30) << "the lock bars only the locking path";
    value->unlockUserEdit();
    value->userSetValueUnlessLocked(40);
    EXPECT_EQ(value->getValue(), 40);
    EXPECT_EQ(client.told, 2);
    value->setClient(nullptr, 0);
}

TEST(UValueTest, ImmediateValuesNotifyBeforeTheSetterReturnsAndSilentOnesNever) {
    FSharedHolder<UIntValue> value(new UIntValue(0, 100));
    ChangeWatcher watcher;
    value->addDependent(&watcher);
    value->setImmediateNotify(true);
    value->setValue(5);
    EXPECT_EQ(watcher.heard.size(), 1u);
    value->setImmediateNotify(false);
    for (int i = 10; i < 20; ++i) value->setValue(i);
    EXPECT_EQ(watcher.heard.size(), 1u);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(watcher.heard.size(), 2u) << "ten deferred changes reach a dependent once";
    value->setNotifyEnabled(false);
    value->setValue(50);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    EXPECT_EQ(watcher.heard.size(), 2u);
    EXPECT_EQ(value->getValue(), 50);
    value->removeDependent(&watcher);
    std::ostringstream printed;
    value->printOn(printed);
    EXPECT_EQ(printed.str(), "UIntValue Val:50 Min:0 Max:100");
}

TEST(UValueTest, EachKindComesBackFromItsArchiveForm) {
    UValue on;
    on.setValue(1);
    EXPECT_EQ(roundTrip(on)->getValue(), 1);
    UIntValue integer(-50, 50);
    integer.setValue(-17);
    EXPECT_EQ(roundTrip(integer)->getValue(), 0) << "the range is not stored: read into the factory's 0..1";
    UFloatValue number(0.0f, 1.0f);
    number.setFloat(0.375f);
    EXPECT_FLOAT_EQ(roundTrip(number)->getFloat(), 0.375f);
    URationalValue rational;
    rational.setRational(7, 2);
    FSharedHolder<URationalValue> fraction = roundTrip(rational);
    EXPECT_EQ(fraction->getNumerator(), 3);
    EXPECT_EQ(fraction->getDenominator(), 1) << "a rational comes back as its quotient";
    UStringValue text("Drums");
    EXPECT_EQ(roundTrip(text)->getText(), "Drums");
    USecondsValue seconds(1);
    seconds.setValue(3725);
    EXPECT_EQ(roundTrip(seconds)->getValue(), 3725);
    UStringListValue list;
    EXPECT_EQ(roundTrip(list)->getValue(), -1);
    UZoomValue zoom;
    zoom.setValue(5000);
    FSharedHolder<UZoomValue> zoomed = roundTrip(zoom);
    EXPECT_EQ(zoomed->getValue(), 5000);
    EXPECT_DOUBLE_EQ(zoomed->getZoom(), 3.25);
}

TEST(UValueTest, ReadingAFloatTellsTheClientAndADamagedOneStaysInTheRange) {
    FMemoryStream stream;
    stream.writeFloat(std::numeric_limits<float>::quiet_NaN());
    stream.writeFloat(5.0f);
    stream.rewind();
    FStreamArchive archive(&stream, false);
    FSharedHolder<UFloatValue> value(new UFloatValue(0.0f, 1.0f));
    value->setFloat(0.5f);
    Client client;
    value->setClient(&client, 1);
    ASSERT_TRUE(value->readFrom(&archive));
    EXPECT_FLOAT_EQ(value->getFloat(), 0.0f);
    ASSERT_TRUE(value->readFrom(&archive));
    EXPECT_FLOAT_EQ(value->getFloat(), 1.0f);
    EXPECT_EQ(client.told, 2);
    value->setClient(nullptr, 0);
}

TEST(UZoomValueTest, TheZoomFollowsThePositionOnASquareCurve) {
    UZoomValue zoom;
    EXPECT_DOUBLE_EQ(zoom.getZoom(), 1.0);
    EXPECT_EQ(zoom.getValue(), 0);
    zoom.setZoom(10.0);
    EXPECT_EQ(zoom.getValue(), 10000);
    zoom.setValue(5000);
    EXPECT_DOUBLE_EQ(zoom.getZoom(), 3.25);
    zoom.setZoom(100.0);
    EXPECT_DOUBLE_EQ(zoom.getZoom(), 10.0);
    zoom.setMaximumZoom(4.0);
    EXPECT_DOUBLE_EQ(zoom.getZoom(), 4.0);
    EXPECT_EQ(zoom.getValue(), 10000);
    zoom.setZoom(4.0);
    zoom.setMaximumZoom(13.0);
    EXPECT_DOUBLE_EQ(zoom.getZoom(), 4.0);
    EXPECT_EQ(zoom.getValue(), 5000) << "the position follows new limits though the zoom stays";
    zoom.setMinimumZoom(5.0);
    EXPECT_DOUBLE_EQ(zoom.getZoom(), 5.0);
    EXPECT_EQ(zoom.getValue(), 0);
}

TEST(UScaleTest, TheFactorFollowsThePositionValueAndStaysInItsRange) {
    FSharedHolder<UScale> scale(new UScale);
    scale->setMinimumFactor(1.0);
    scale->setMaximumFactor(5.0);
    scale->setFactor(0.5);
    EXPECT_DOUBLE_EQ(scale->getFactor(), 1.0);
    UIntValue* position = scale->getPositionValue();
    EXPECT_EQ(position->getValue(), 0);
    scale->setFactor(5.0);
    EXPECT_EQ(position->getValue(), 10000);
    position->userSetValue(5000);
    EXPECT_DOUBLE_EQ(scale->getFactor(), 2.0) << "minimum + (maximum - minimum) / 4";
    EXPECT_EQ(scale->toPixels(10), 20);
    EXPECT_EQ(scale->toUnits(45), 22);
    EXPECT_EQ(scale->toPixels(1e300), INT_MAX);
    scale->setMaximumFactor(1.5);
    EXPECT_DOUBLE_EQ(scale->getFactor(), 1.5);
    EXPECT_EQ(position->getValue(), 10000);
    FSharedHolder<UScale> copy(static_cast<UScale*>(scale->clone()));
    EXPECT_NE(copy->getPositionValue(), position) << "a copy has a position value of its own";
}

TEST(UScaleTest, InsertingAndRemovingItemsMovesTheSizesAfterThem) {
    UScale scale;
    scale.setItemSize(5, 30);
    scale.setItemSize(3, 50);
    int end = 0;
    scale.getItemEnd(6, end);
    EXPECT_EQ(end, 20 + 20 + 50 + 20 + 20 + 30) << "item 5's size moved to item 6";
    scale.removeItem(3);
    EXPECT_EQ(scale.getSizedItemCount(), 1);
    scale.getItemEnd(5, end);
    EXPECT_EQ(end, 4 * 20 + 30) << "and back to item 5";
    scale.removeItem(2);
    EXPECT_EQ(scale.getSizedItemCount(), 1) << "an item without a size of its own leaves the others' sizes";
    scale.getItemEnd(4, end);
    EXPECT_EQ(end, 3 * 20 + 30);
    int count = 0;
    EXPECT_TRUE(scale.getItemAt(65, count));
    EXPECT_EQ(count, 3);
}

}  // namespace
