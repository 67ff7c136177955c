// The start-up hooks: every process of the menu is listed among the audio
// processes under its name and made by it; the echo is known by class name only.

#include "audioprocess/processes/PAudioMerger.h"
#include "audioprocess/processes/PDCOffset.h"
#include "audioprocess/processes/PEcho.h"
#include "audioprocess/processes/PGain.h"
#include "audioprocess/processes/PNoiseGate.h"
#include "audioprocess/processes/PNormalize.h"
#include "audioprocess/processes/PPhaseReverse.h"
#include "audioprocess/processes/PReverse.h"
#include "audioprocess/processes/PSilence.h"
#include "audioprocess/processes/PStereoProcess.h"
#include "collect/FClass.h"
#include "collect/FClassRegistry.h"
#include "collect/FSharedHolder.h"
#include "program/PComponentRegistry.h"

#include <gtest/gtest.h>

#include <string>

TEST(ProcessRegistry, TheMenuProcessesAreListedUnderTheirNames) {
    PComponentRegistry registry;
    for (auto hook : { &PGain::startUp, &PSilence::startUp, &PNormalize::startUp, &PPhaseReverse::startUp,
                       &PReverse::startUp, &PStereoProcess::startUp, &PDCOffset::startUp, &PEcho::startUp,
                       &PAudioMerger::startUp, &PNoiseGate::startUp })
        EXPECT_TRUE(hook());
    struct Entry {
        const char* name;
        const char* className;
    };
    for (const Entry& e :
         { Entry { "Gain", "PGain" }, Entry { "Silence", "PSilence" }, Entry { "Normalize", "PNormalize" },
           Entry { "Phase Reverse", "PPhaseReverse" }, Entry { "Reverse", "PReverse" },
           Entry { "Stereo Flip", "PStereoProcess" }, Entry { "Remove DC Offset", "PDCOffset" },
           Entry { "Merge Clipboard", "PAudioMerger" }, Entry { "Noise Gate", "PNoiseGate" } }) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(registry.contains(PComponentRegistry::audioProcesses, e.name));
        FSharedHolder<CmObject> made(registry.createByName(nullptr, PComponentRegistry::audioProcesses, e.name));
        ASSERT_NE(made.get(), nullptr);
        EXPECT_EQ(std::string(made->getClass()->getName()), e.className);
    }
    EXPECT_FALSE(registry.contains(PComponentRegistry::audioProcesses, "Simple Echo"));
    FSharedHolder<CmObject> echo(FClassRegistry::newInstance("PEcho"));
    EXPECT_NE(dynamic_cast<PEcho*>(echo.get()), nullptr) << "made by its class name";
}
