#pragma once

// One export engine offered for the mixdown, with the file type it writes.

#include "collect/CmObject.h"

class CoderEngine;
class FFileType;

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

private:
    CoderEngine* engine { nullptr };
    const FFileType* fileType { nullptr };
};
