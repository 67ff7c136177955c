#pragma once

// One export engine offered for the mixdown, with the file type it writes and its option
// panel, made the first time the engine is shown and kept for when it is shown again.

#include "collect/CmObject.h"

class CoderEngine;
class FFileType;
class UView;

class EngineInfo : public CmObject {
    TARVEX_CLASS(EngineInfo)

    EngineInfo() = default;
    // Retains the engine; the type is the engine's own.
    EngineInfo(CoderEngine* engine, const FFileType* fileType);
    EngineInfo(const EngineInfo& other);
    EngineInfo& operator=(const EngineInfo&) = delete;
    ~EngineInfo() override;

    CmObject* clone() const override { return new EngineInfo(*this); }
    CoderEngine* getEngine() const { return engine; }
    const FFileType* getFileType() const { return fileType; }
    UView* getOptionView() const { return optionView; }
    // Retained.
    void setOptionView(UView* view);

private:
    CoderEngine* engine { nullptr };
    const FFileType* fileType { nullptr };
    UView* optionView { nullptr };
};
