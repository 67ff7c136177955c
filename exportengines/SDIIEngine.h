#pragma once

// The export engine of Sound Designer II files: big-endian integer samples of
// 8, 16 or 24 bits in the data fork, the format in the resource fork beside it.
// No float resolution is offered.

#include "exportengines/CommonEngine.h"

#include <vector>

class SDIIEngine : public CommonEngine {
    TARVEX_CLASS(SDIIEngine)

    static constexpr const char* defaultsSection { "SDIIEngine" };
    static constexpr const char* hookName { "SDIIEngine" };

    // Reads the stored settings of its section.
    SDIIEngine();
    SDIIEngine(const SDIIEngine& other);
    // Removes the forks of replacements that were discarded rather than committed.
    ~SDIIEngine() override;

    CmObject* clone() const override { return new SDIIEngine(*this); }
    void loadSettings(const char* section) override;
    void storeSettings(const char* section) override;
    const FFileType* getFileType() const override;
    bool openOutput(FNPath* path) override;
    // A replacement takes its target's name, and so must its fork, which lies
    // apart from it under the replacement's name.
    bool commitOutput() override;

private:
    // Output files written under another name than the one asked for, until committed.
    std::vector<FSharedHolder<FNPath>> replacementPaths;
};
