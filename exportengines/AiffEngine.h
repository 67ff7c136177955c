#pragma once

// The export engine of AIFF files: big-endian integer samples, or 32-bit float
// samples in an AIFC file.

#include "exportengines/CommonEngine.h"

class AiffEngine : public CommonEngine {
    TARVEX_CLASS(AiffEngine)

    static constexpr const char* defaultsSection { "AiffEngine" };
    static constexpr const char* hookName { "AiffEngine" };

    // Reads the stored settings of its section.
    AiffEngine();
    AiffEngine(const AiffEngine& other) = default;

    CmObject* clone() const override { return new AiffEngine(*this); }
    void loadSettings(const char* section) override;
    void storeSettings(const char* section) override;
    const FFileType* getFileType() const override;
    // Float samples for 4-byte samples, else signed integers (8 bits included).
    bool prepareFile(AudioFile* file) override;
};
