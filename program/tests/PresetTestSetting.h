#pragma once

// A small stored settings object and an owner that records what it hears, for the preset
// tests.

#include "collect/FShared.h"

#include <cstdint>
#include <utility>
#include <vector>

class PresetTestSetting : public FShared {
    TARVEX_CLASS(PresetTestSetting)

    PresetTestSetting() = default;
    explicit PresetTestSetting(std::int32_t value) : value(value) { }
    PresetTestSetting(const PresetTestSetting& other) : FShared(other), value(other.value) { }

    CmObject* clone() const override { return new PresetTestSetting(*this); }
    bool isEqual(const CmObject* other) const override;
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    std::int32_t value { 0 };
};

class PresetTestOwner : public CmObject {
public:
    void update(CmObject* sender, FChangeMessage message) override { heard.emplace_back(sender, message); }

    std::vector<std::pair<CmObject*, FChangeMessage>> heard;
};
