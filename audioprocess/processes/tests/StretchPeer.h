#pragma once

// What the time stretch and pitch shift tests share: a file's length and
// strongest frequency measured by numpy, and entry points that stand in for the
// stretcher library around the built-in ones, recording each call.

#include "audioprocess/processes/PSkelvorithProcess.h"
#include "audioprocess/tests/ProcessPeer.h"
#include "platform/stretch/TimestretchRecord.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

class StretchPeerTest : public ProcessPeerTest {
protected:
    void SetUp() override {
        ProcessPeerTest::SetUp();
        PSkelvorithProcess::loadLibrary();
    }
    void TearDown() override {
        PSkelvorithProcess::loadLibrary();
        ProcessPeerTest::TearDown();
    }

    struct Measure {
        long frames { -1 };
        double hertz { 0.0 };
    };
    // The first channel of a file: its frame count and strongest frequency.
    Measure measure(const std::string& path) const {
        const std::string answer =
            run("sox '" + path +
                "' -t f32 -c 1 - remix 1 | /usr/bin/python3 " TARVEX_STRETCH_TESTS "/dominant_frequency.py 44100");
        Measure m;
        std::istringstream(answer) >> m.frames >> m.hertz;
        return m;
    }

    // Calls of the stand-in library, the record each one saw.
    struct LibraryCall {
        char kind { 'p' };  // n, p or d
        const TimestretchRecord* record { nullptr };
        float timeFactor { 0.0f };
        float pitchFactor { 0.0f };
        float gain { 0.0f };
        std::int32_t frames { 0 };
    };
    static inline std::vector<LibraryCall> calls;
    // Runs after each recorded ProcessTimestretch, as the view would between blocks.
    static inline std::function<void()> afterProcess;

    static void recordLibraryCalls() {
        calls.clear();
        afterProcess = nullptr;
        PSkelvorithProcess::setEntryPoints({ &recordNew, &recordProcess, &recordDelete });
    }

private:
    static std::int32_t recordNew(TimestretchRecord* r) {
        calls.push_back({ 'n', r, r->timeFactor, r->pitchFactor, r->gain, 0 });
        return NewTimestretch(r);
    }
    static std::int32_t recordProcess(TimestretchRecord* r, float* const* planes, std::int32_t n, std::int32_t* s) {
        calls.push_back({ 'p', r, r->timeFactor, r->pitchFactor, r->gain, n });
        const std::int32_t answer = ProcessTimestretch(r, planes, n, s);
        if (afterProcess) afterProcess();
        return answer;
    }
    static std::int32_t recordDelete(TimestretchRecord* r) {
        calls.push_back({ 'd', r, r->timeFactor, r->pitchFactor, r->gain, 0 });
        return DeleteTimestretch(r);
    }
};
