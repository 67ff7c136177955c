#pragma once

// A project folder with a pool and a clip over a WAVE file, and what the tests
// read back: the clip's frames as floats, the files in "Edits", a WAVE of the
// clip for sndfile-cmp.

#include "audio/PAudioClip.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FSharedHolder.h"
#include "graphed/GActionProcessor.h"
#include "media/PPool.h"
#include "testsupport/RunCommand.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class PAudioProcess;
class PAudioProcessCommand;

class ProcessFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string file(const std::string& name) const { return folder.file(name); }
    static std::string run(const std::string& command) { return testsupport::runCommand(command + " 2>&1"); }
    // sox's output file in the format and with the effects, undithered.
    std::string sox(const std::string& name, const std::string& format, const std::string& effects) const;
    // A 32-bit float WAVE of the samples (interleaved).
    std::string floatWave(const std::string& name, const std::vector<float>& samples, int channels) const;
    // A clip over the file, in the project's pool.
    PAudioClip* openClip(const std::string& path);
    // The clip's frames [start, start + count) as interleaved floats.
    static std::vector<float> framesOf(PAudioClip* clip, std::int64_t start = 0, std::int64_t count = -1);
    // The clip written as a WAVE in its own format.
    std::string exportClip(PAudioClip* clip, const std::string& name) const;
    std::vector<std::string> editFiles() const;
    // A process command for the process over the clip's range, done through the undo history.
    PAudioProcessCommand* applyProcess(PAudioProcess* process, std::int64_t start, std::int64_t length);

    TemporaryFolder folder;
    FSharedHolder<PPool> pool;
    FSharedHolder<PAudioClip> clip;
    ScriptedInteraction user;
    FSharedHolder<GActionProcessor> history;
};
