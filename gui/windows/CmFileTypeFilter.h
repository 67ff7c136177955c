#pragma once

// The finder's criterion that takes files of given types.

#include "collect/FFileType.h"
#include "gui/windows/CmObjectFilter.h"

#include <vector>

class CmFileTypeFilter : public CmObjectFilter {
    TARVEX_CLASS(CmFileTypeFilter)

    // Copies the types.
    explicit CmFileTypeFilter(const std::vector<const FFileType*>& types = {});
    explicit CmFileTypeFilter(const FFileType* type);

    // An FNPath whose file type matches one of the types.
    bool matches(CmObject* object) const override;
    const char* getName() const override;

private:
    std::vector<FFileType> types;
};
