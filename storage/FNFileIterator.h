#pragma once

// Lists one folder of this machine: every entry but "." and "..", as a path
// that knows whether it is a file, a folder or a symbolic link (a shortcut),
// its size and its extension. Names are answered as they are on the disk.

#include "storage/FFileIterator.h"
#include "storage/FNPath.h"

#include <cstdint>
#include <dirent.h>

class FNFileIterator : public FFileIterator {
    TARVEX_CLASS(FNFileIterator)

    // Lists nothing.
    FNFileIterator() = default;
    // Retains the folder and starts the listing. The option is the caller's
    // mark (the file system gives 1); the listing does not depend on it.
    FNFileIterator(FNPath* folder, int option);
    // Closes the listing.
    ~FNFileIterator() override;

    FNPath* current() override;
    FNPath* next() override;
    // A folder that cannot be listed gives no entries.
    void restart() override;

    int getOption() const { return option; }

private:
    void advance();
    void close();

    FNPath entry;
    int option { 0 };
    DIR* listing { nullptr };
    struct dirent* found { nullptr };  // the current entry of the listing; null when done
    CmText folderText;  // the folder's full path, ending with '/'
};
