#pragma once

// An offline work that only reads its range and reports what it found.

#include "audio/PClipAnalysis.h"
#include "audioprocess/PAudioWork.h"

class AudioAccessor;

class PAudioAnalyze : public PAudioWork, public PClipAnalysis {
    TARVEX_CLASS(PAudioAnalyze)

    PAudioAnalyze() = default;
    PAudioAnalyze(const PAudioAnalyze& other) = default;

    CmObject* clone() const override { return new PAudioAnalyze(*this); }

    // Reads the range through a float reader and, on success, shows the result.
    virtual bool analyze();
    virtual bool analyzeRange(AudioAccessor* reader);
    virtual void showResult() { }

    // PClipAnalysis: the editors' run of an analysis made by name.
    void setAnalysisRange(PAudioClip* clip, std::int64_t first, std::int64_t frames) override;
    bool runAnalysisDialog() override { return execute(0); }
    bool runAnalysis() override { return analyze(); }
};
