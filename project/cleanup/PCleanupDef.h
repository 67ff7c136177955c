#pragma once

// The rows of the cleanup's result list: each file's full path and its size.

#include "collect/FSharedHolder.h"
#include "gui/grid/UMatrixDef.h"

#include <vector>

class FNPath;

class PCleanupDef : public UMatrixDef {
    TARVEX_CLASS(PCleanupDef)

    static constexpr int pathColumn { 0 };
    static constexpr int sizeColumn { 1 };
    static constexpr int cellInset { 3 };

    PCleanupDef() = default;
    // The dialog's result list, which outlives the definition's use.
    explicit PCleanupDef(const std::vector<FSharedHolder<FNPath>>* rows) : rows(rows) { }

    CmObject* clone() const override { return nullptr; }
    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;

private:
    const std::vector<FSharedHolder<FNPath>>* rows { nullptr };
};
