#pragma once

// Lists the entries of one folder as paths, one at a time; this base lists
// nothing, FNFileIterator lists the folders of this machine.

#include "collect/FShared.h"

class FNPath;

class FFileIterator : public FShared {
    TARVEX_CLASS(FFileIterator)

    FFileIterator() = default;
    // Retains the folder.
    explicit FFileIterator(FNPath* folder);
    FFileIterator(const FFileIterator&) = delete;
    FFileIterator& operator=(const FFileIterator&) = delete;
    ~FFileIterator() override;

    CmObject* clone() const override { return nullptr; }

    // The entry of the current listing place, or null when there is none. The
    // answer is one path refilled for every entry: callers copy it to keep it.
    virtual FNPath* current() { return nullptr; }
    // The current entry, then moves to the following one.
    virtual FNPath* next() { return nullptr; }
    // Starts the listing again.
    virtual void restart() { }

    FNPath* getFolder() const { return folder; }

protected:
    FNPath* folder { nullptr };
};
