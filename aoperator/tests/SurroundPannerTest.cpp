#include "aoperator/AGraphSettings.h"
#include "aoperator/ANode.h"
#include "aoperator/AOpSurround.h"
#include "aoperator/ASampleBufferPool.h"
#include "aoperator/Merge2to1Op.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int surroundSlice { 64 };

// A panner instance whose five outputs land in the inputs of three mergers, run one slice
// at a time without an engine.
class SurroundPanner : public ::testing::Test {
protected:
    SurroundPanner() {
        saved = graphSettings();
        graphSettings().sliceCount = 1;
        graphSettings().sliceLength = surroundSlice;
        ASampleBufferPool::create();
        panner = static_cast<AOpSurround*>(prototype->instantiate());
        for (Merge2to1Op*& catcher : catchers) {
            catcher = new Merge2to1Op;
            catcher->createPorts();
        }
        for (int o = 0; o < AOpSurround::outputCount; ++o)
            EXPECT_TRUE(panner->connect(panner, o, catchers[o / 2], o % 2));
    }
    ~SurroundPanner() override {
        panner->release();
        prototype->release();
        for (Merge2to1Op* catcher : catchers) catcher->release();
        ASampleBufferPool::destroy();
        graphSettings() = saved;
    }

    // One slice of constant inputs; the first sample of each of the five outputs.
    std::array<float, AOpSurround::outputCount> run(float in0, float in1) {
        std::fill_n(panner->getInputNode(0)->getSlice(0), surroundSlice, in0);
        std::fill_n(panner->getInputNode(1)->getSlice(0), surroundSlice, in1);
        for (Merge2to1Op* catcher : catchers) catcher->clearInputs();
        panner->selectSlice(0);
        EXPECT_TRUE(panner->process(0));
        std::array<float, AOpSurround::outputCount> heard {};
        for (int o = 0; o < AOpSurround::outputCount; ++o)
            heard[o] = catchers[o / 2]->getInputNode(o % 2)->getSlice(0)[surroundSlice - 1];
        return heard;
    }
    void place(float x, float y) {
        panner->setEffectParameter(AOpSurround::parameterX, x);
        panner->setEffectParameter(AOpSurround::parameterY, y);
    }

    AGraphSettings saved;
    AOpSurround* prototype { new AOpSurround };
    AOpSurround* panner { nullptr };
    std::array<Merge2to1Op*, 3> catchers {};
};

}  // namespace

TEST_F(SurroundPanner, ThePositionSetsTheFiveGains) {
    ASSERT_NE(panner, nullptr);
    EXPECT_STREQ(panner->getNameText().getChars(), "Unknown");
    EXPECT_EQ(panner->getNumInputs(), 2);
    EXPECT_EQ(panner->getNumOutputs(), 5);
    struct Case {
        float x, y;
        std::array<float, 5> gains;
    } cases[] = {
        { 0.5f, 0.0f, { 0.5f, 0.5f, 1.0f, 0.0f, 0.0f } },
        { 1.0f, 1.0f, { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f } },
        { 0.0f, 0.0f, { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f } },
        { 0.25f, 0.5f, { 0.375f, 0.125f, 0.25f, 0.375f, 0.125f } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "x " << k.x << ", y " << k.y);
        place(k.x, k.y);
        const auto heard = run(1.0f, 0.0f);
        for (int o = 0; o < 5; ++o) EXPECT_NEAR(heard[o], k.gains[o], 1e-6f) << "output " << o;
    }
}

// The pair is summed before panning: a mono source on input 0 is panned unchanged, and the
// same signal split over both inputs gives the same outputs.
TEST_F(SurroundPanner, AMonoSourceSoundsAsTheSummedPair) {
    place(0.3f, 0.6f);
    const auto mono = run(0.8f, 0.0f);
    const auto pair = run(0.5f, 0.3f);
    for (int o = 0; o < 5; ++o) EXPECT_NEAR(mono[o], pair[o], 1e-6f) << o;
    EXPECT_NEAR(mono[0], 0.8f * 0.7f * 0.4f, 1e-6f);
}

TEST_F(SurroundPanner, TheThirdParameterChangesNothingElse) {
    place(0.2f, 0.7f);
    const auto before = run(1.0f, 0.0f);
    panner->setEffectParameter(AOpSurround::parameterZ, 0.9f);
    EXPECT_FLOAT_EQ(panner->getEffectParameter(AOpSurround::parameterZ), 0.9f);
    EXPECT_FLOAT_EQ(panner->getEffectParameter(AOpSurround::parameterX), 0.2f);
    EXPECT_FLOAT_EQ(panner->getEffectParameter(AOpSurround::parameterY), 0.7f);
    EXPECT_EQ(run(1.0f, 0.0f), before);
    panner->setEffectParameter(7, 0.5f);
    EXPECT_EQ(panner->getEffectParameter(7), 0.0f);
    EXPECT_EQ(run(1.0f, 0.0f), before);
}

// The centre has no jump anywhere along x, and left and right mirror each other.
TEST_F(SurroundPanner, TheCentreIsContinuousAndMirrored) {
    constexpr int steps { 1000 };
    float previous = -1.0f;
    for (const float y : { 0.0f, 0.4f }) {
        previous = -1.0f;
        for (int i = 0; i <= steps; ++i) {
            const float x = static_cast<float>(i) / steps;
            place(x, y);
            const float centre = panner->getGains().speaker[AOpSurround::centre];
            if (previous >= 0.0f) {
                EXPECT_LE(std::fabs(centre - previous), 2.0f / steps + 1e-5f) << "x " << x;
            }
            previous = centre;
            place(1.0f - x, y);
            EXPECT_NEAR(panner->getGains().speaker[AOpSurround::centre], centre, 1e-5f) << "x " << x;
        }
    }
}

// A copy is a prototype at the same position: same name, parameters and gains, no ports. The
// panner's window is its own, so it asks for no plug-in editor.
TEST_F(SurroundPanner, ACloneKeepsThePositionWithoutPorts) {
    place(0.8f, 0.3f);
    panner->setEffectParameter(AOpSurround::parameterZ, 0.6f);
    auto* copy = dynamic_cast<AOpSurround*>(panner->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getNameText().getChars(), panner->getNameText().getChars());
    for (int index : { AOpSurround::parameterX, AOpSurround::parameterY, AOpSurround::parameterZ })
        EXPECT_FLOAT_EQ(copy->getEffectParameter(index), panner->getEffectParameter(index)) << index;
    for (int o = 0; o < AOpSurround::outputCount; ++o)
        EXPECT_FLOAT_EQ(copy->getGains().speaker[o], panner->getGains().speaker[o]) << o;
    EXPECT_FALSE(copy->isInstantiated());
    EXPECT_EQ(copy->getNumInputs(), 0);
    EXPECT_TRUE(copy->isPanner());
    EXPECT_TRUE(copy->isEnginePannerKind());
    EXPECT_TRUE(copy->getHasEditor());
    EXPECT_EQ(copy->createEditor(), nullptr);
    EXPECT_EQ(panner->openEditor(), nullptr);
    // The copy moves on its own.
    copy->setEffectParameter(AOpSurround::parameterX, 0.1f);
    EXPECT_FLOAT_EQ(panner->getEffectParameter(AOpSurround::parameterX), 0.8f);
    copy->release();
}
