#pragma once

// What the editors need of an analysis they run over a range of a clip: the
// range, its dialog and the analysis itself. The analyses (a higher layer)
// implement it; the editors make them by name and find it on the object.

#include <cstdint>

class PAudioClip;

class PClipAnalysis {
public:
    PClipAnalysis() = default;
    PClipAnalysis(const PClipAnalysis&) = default;
    PClipAnalysis& operator=(const PClipAnalysis&) = default;
    virtual ~PClipAnalysis() = default;

    virtual void setAnalysisRange(PAudioClip* clip, std::int64_t start, std::int64_t length) = 0;
    // Shows the analysis's dialog; false when cancelled.
    virtual bool runAnalysisDialog() = 0;
    // Runs and shows the result; false on failure.
    virtual bool runAnalysis() = 0;
};
