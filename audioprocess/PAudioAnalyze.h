#pragma once

// An offline work that only reads its range and reports what it found.

#include "audioprocess/PAudioWork.h"

class AudioAccessor;

class PAudioAnalyze : public PAudioWork {
    TARVEX_CLASS(PAudioAnalyze)

    PAudioAnalyze() = default;
    PAudioAnalyze(const PAudioAnalyze& other) = default;

    CmObject* clone() const override { return new PAudioAnalyze(*this); }

    // Reads the range through a float reader and, on success, shows the result.
    virtual bool analyze();
    virtual bool analyzeRange(AudioAccessor* reader);
    virtual void showResult() { }
};
