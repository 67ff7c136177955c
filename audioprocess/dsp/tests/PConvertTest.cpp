#include "audioprocess/dsp/PConvert.h"

#include "collect/FClass.h"
#include "collect/FClassRegistry.h"

#include <gtest/gtest.h>

TEST(PConvert, FrequenciesGiveTheNearestNoteAndTheTopQuarterToneTheNextC) {
    struct Case {
        float hertz;
        int note;
    };
    const PConvert& converter = PConvert::sharedConverter();
    for (const Case c :
         { Case { 440.0f, 69 }, Case { 261.63f, 60 }, Case { 8.1758f, 0 }, Case { 452.9f, 70 }, Case { 452.8f, 69 },
           Case { 7.5f, 0 }, Case { 7.0f, -1 }, Case { 255.0f, 60 }, Case { 254.0f, 59 } })
        EXPECT_EQ(converter.frequencyToNote(c.hertz), c.note) << c.hertz;
}

TEST(PConvert, NotesGiveTheirFrequenciesAndTheReferenceRetunes) {
    PConvert converter;
    EXPECT_NEAR(converter.noteToFrequency(69), 440.0f, 1e-3f);
    EXPECT_NEAR(converter.noteToFrequency(0), 8.1758f, 1e-4f);
    EXPECT_NEAR(converter.getBaseFrequency(), 8.1758f, 1e-4f);
    converter.setReference(215.0f);
    EXPECT_NEAR(converter.noteToFrequency(69), 430.0f, 1e-3f);
    EXPECT_EQ(converter.frequencyToNote(430.0f), 69);
}

TEST(PConvert, IsMadeByNameTunedToTheDefaultReference) {
    CmObject* made = FClassRegistry::newInstance("PConvert");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getClass()->getVersion(), 0);
    EXPECT_EQ(static_cast<PConvert*>(made)->getReference(), PConvert::defaultReference);
    made->release();
}
