#pragma once

// What the editors need of the silence detection they run over an event's
// range of its clip: the range, the event and the view its result goes to (an
// "Audio" action sent to that view), and the run with its dialog. The
// detection (a higher layer) implements it and is made by class name.

#include <cstdint>

class CmObject;
class MAudioEvent;
class PAudioClip;

class PClipDetection {
public:
    static constexpr const char* className { "PEvtdetection" };

    PClipDetection() = default;
    PClipDetection(const PClipDetection&) = default;
    PClipDetection& operator=(const PClipDetection&) = default;
    virtual ~PClipDetection() = default;

    virtual void setDetectionRange(PAudioClip* clip, std::int64_t start, std::int64_t length) = 0;
    // Neither is retained; the request that runs the detection outlives the run.
    virtual void setResultTarget(MAudioEvent* event, CmObject* view) = 0;
    virtual void runDetection() = 0;
};
