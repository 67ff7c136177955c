#pragma once

// The cleanup's scan thread: runs the scan, reporting its phases and paths to
// the dialog as posted messages, and posts the end of it.

#include "collect/FThread.h"

class PCleanupDialog;
class PCleanupScan;

class PCleanupThread : public FThread {
public:
    // The dialog joins this thread before it lets the scan go.
    PCleanupThread(PCleanupDialog* dialog, PCleanupScan* scan) : dialog(dialog), scan(scan) { }

    int run() override;

private:
    PCleanupDialog* dialog { nullptr };
    PCleanupScan* scan { nullptr };
};
