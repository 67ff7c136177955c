// Stored form of the curves: round trips of every kind, the byte layout, and
// points read back exactly as they were stored.

#include "collect/FClass.h"
#include "collect/FClassRegistry.h"
#include "engine/MConstantInterpolator.h"
#include "engine/MFramedSpline.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPowerInterpolator.h"
#include "engine/MSpline.h"
#include "engine/MStepInterpolator.h"
#include "engine/tests/TestCurves.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const PointList bend { { 0.0, 0.0 }, { 0.5, 0.25 }, { 2.0, 1.0 } };

FSharedHolder<MInterpolator> roundTrip(const MInterpolator* curve) {
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        EXPECT_TRUE(writer.writeObject(curve, false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    CmObject* read = reader.readObject("MInterpolator", false);
    EXPECT_EQ(reader.getError(), 0);
    return FSharedHolder<MInterpolator>(static_cast<MInterpolator*>(read));
}

template <class Curve>
FSharedHolder<MInterpolator> framedCurve() {
    FSharedHolder<Curve> curve(new Curve);
    curve->setRanges(0.0, 2.0, -1.0, 1.0);
    for (const auto& [x, y] : bend) curve->addPoint(MPoint(x, y));
    curve->update();
    return FSharedHolder<MInterpolator>(curve.take());
}

TEST(CurveArchiveTest, EveryKindComesBackWithItsPointsRangesAndValues) {
    const FSharedHolder<MInterpolator> curves[] = {
        framedCurve<MLinearInterpolator>(), framedCurve<MStepInterpolator>(),
        framedCurve<MPowerInterpolator>(),  framedCurve<MSpline>(),
        framedCurve<MFramedSpline>(),
    };
    for (const FSharedHolder<MInterpolator>& curve : curves) {
        const std::string kind = curve->getClassName();
        FSharedHolder<MInterpolator> back = roundTrip(curve.get());
        ASSERT_TRUE(back) << kind;
        EXPECT_EQ(std::string(back->getClassName()), kind);
        EXPECT_TRUE(curve->isEqual(back.get())) << kind;
        EXPECT_EQ(pointsOf(*back), pointsOf(*curve)) << kind;
        EXPECT_EQ(back->getMinX(), 0.0) << kind;
        EXPECT_EQ(back->getMaxX(), 2.0) << kind;
        EXPECT_EQ(back->getMinY(), -1.0) << kind;
        EXPECT_EQ(back->getMaxY(), 1.0) << kind;
        for (double x : { -0.5, 0.0, 0.3, 0.5, 1.25, 2.0, 3.0 })
            EXPECT_EQ(back->getValue(x), curve->getValue(x)) << kind << " at " << x << ": derived data recomputed";
    }
}

TEST(CurveArchiveTest, AConstantIsStoredWithoutItsValue) {
    MConstantInterpolator constant(0.75);
    constant.addPoint(MPoint(0.5, 0.5));
    FSharedHolder<MInterpolator> back = roundTrip(&constant);
    ASSERT_TRUE(back);
    EXPECT_TRUE(constant.isEqual(back.get()));
    EXPECT_EQ(back->getValue(0.5), 0.0);
}

TEST(CurveArchiveTest, TheStoredFormIsTheCountThePointsAndTheFrame) {
    FSharedHolder<MInterpolator> curve = framedCurve<MSpline>();
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(curve->writeTo(&writer));
    }
    EXPECT_EQ(stream.getLength(), 4 + 3 * 16 + 4 * 8);
    stream.rewind();
    std::int32_t count = 0;
    ASSERT_TRUE(stream.readInt32(count));
    EXPECT_EQ(count, 3);
    std::vector<double> values(3 * 2 + 4);
    ASSERT_TRUE(stream.readDoubles(values.data(), static_cast<int>(values.size())));
    EXPECT_EQ(values, (std::vector<double> { 0.0, 0.0, 0.5, 0.25, 2.0, 1.0, 0.0, 2.0, -1.0, 1.0 }));
}

TEST(CurveArchiveTest, ReadPointsStayAsStoredAndAShortReadFails) {
    const PointList stored { { 0.5, 1.0 }, { 0.25, 0.0 }, { 0.5, 0.5 } };
    MLinearInterpolator curve;
    curve.addPoint(MPoint(0.9, 0.9));
    ASSERT_TRUE(readStoredPoints(curve, stored));
    EXPECT_EQ(pointsOf(curve), stored) << "no sorting, no refusal of a shared x";
    EXPECT_EQ(curve.addPoint(MPoint(0.5, 0.0)), -1);

    FMemoryStream stream;
    stream.writeInt32(1000000);
    for (int i = 0; i < 4; ++i) stream.writeDouble(i);
    stream.rewind();
    FStreamArchive archive(&stream, false);
    EXPECT_FALSE(curve.readFrom(&archive)) << "a count beyond the stored points";
    EXPECT_EQ(pointsOf(curve), (PointList { { 0.0, 1.0 }, { 2.0, 3.0 } })) << "what was read stays";
}

TEST(CurveArchiveTest, ReadingEndsWithOneNotice) {
    FSharedHolder<MInterpolator> curve = framedCurve<MLinearInterpolator>();
    ChangeRecorder recorder;
    recorder.watched = curve.get();
    curve->addDependent(&recorder);
    ASSERT_TRUE(readStoredPoints(*curve, bend));
    EXPECT_EQ(recorder.heard, std::vector<FChangeMessage> { MInterpolator::curveChanged });
    FMemoryStream empty;
    FStreamArchive archive(&empty, false);
    EXPECT_FALSE(curve->readFrom(&archive));
    EXPECT_EQ(recorder.heard.size(), 1u) << "a failed read sends nothing";
    curve->removeDependent(&recorder);
}

TEST(CurveArchiveTest, EveryKindIsCreatedByNameAndThePointToo) {
    for (const char* name : { "MPoint", "MConstantInterpolator", "MLinearInterpolator", "MStepInterpolator",
                              "MPowerInterpolator", "MSpline", "MFramedSpline" }) {
        const FClass* record = FClassRegistry::findClass(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->getVersion(), 0) << name;
        ASSERT_NE(record->getFactory(), nullptr) << name;
        FSharedHolder<CmObject> made(record->getFactory()());
        EXPECT_TRUE(made->isClass(name));
    }
    const FClass* base = FClassRegistry::findClass("MInterpolator");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getFactory(), nullptr) << "the base class is abstract";
}

}  // namespace
