#pragma once

// A process that can normalize its range before it runs and its result
// (tail included) afterwards, each side with its own switch and level.
// The intermediate edit files go once the process succeeded.

#include "audioprocess/PAudioProcess.h"

class PAProcessWithNormalize : public PAudioProcess {
    TARVEX_CLASS(PAProcessWithNormalize)

    PAProcessWithNormalize() = default;
    PAProcessWithNormalize(const PAProcessWithNormalize& other) = default;

    CmObject* clone() const override { return new PAProcessWithNormalize(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    bool apply(FNPath* folder) override;

    bool normalizeBefore { false };
    bool normalizeAfter { false };
    double levelBefore { 1.0 };
    double levelAfter { 1.0 };

private:
    void normalizeRange(FNPath* folder, std::int64_t frames, double level);
};
