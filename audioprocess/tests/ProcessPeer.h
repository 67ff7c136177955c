#pragma once

// What the process tests share: sox applied to a file, the largest sample
// difference of two files read back as floats, and a run of a process over
// a whole clip.

#include "audio/PAudioProcessCommand.h"
#include "audiofile/AudioAccessor.h"
#include "audioprocess/PAudioProcess.h"
#include "testsupport/audioprocess/ProcessFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

class ProcessPeerTest : public ProcessFixture {
protected:
    // sox's result of the input file through the effects, undithered.
    std::string soxOf(const std::string& input, const std::string& name, const std::string& effects) const {
        run("sox -D '" + input + "' '" + file(name) + "' " + effects);
        return file(name);
    }
    // The frames of a file, read as our clips read it.
    std::vector<float> framesOfFile(const std::string& path) {
        FSharedHolder<PAudioClip> other(new PAudioClip(nativePath(path).get()));
        return framesOf(other.get());
    }
    // The largest difference of two files' samples; infinite when their sizes differ.
    float difference(const std::string& a, const std::string& b) {
        const std::vector<float> x = framesOfFile(a);
        const std::vector<float> y = framesOfFile(b);
        if (x.size() != y.size() || x.empty()) return INFINITY;
        float worst = 0.0f;
        for (std::size_t i = 0; i < x.size(); ++i) worst = std::max(worst, std::abs(x[i] - y[i]));
        return worst;
    }
    // Runs the process over the whole clip through the undo history.
    bool runOver(PAudioProcess* process) { return runOver(process, 0, clip->getFrameCount()); }
    bool runOver(PAudioProcess* process, std::int64_t start, std::int64_t length) {
        // A fresh process has no result yet: a length afterwards means the run was applied.
        FSharedHolder<PAudioProcessCommand> command(applyProcess(process, start, length));
        return process->getLastResultLength() > 0;
    }
    // One step of 16 bits, with room for the rounding of the reader's scaling.
    static constexpr float lsb16 { 1.01f / 32768.0f };
};
