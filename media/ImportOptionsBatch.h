#pragma once

// Asks the import question once for several files: the answer sets the
// import mode for the batch, and the end of the batch brings back the asking mode.

class ImportOptionsBatch {
public:
    ImportOptionsBatch() = default;
    ImportOptionsBatch(const ImportOptionsBatch&) = delete;
    ImportOptionsBatch& operator=(const ImportOptionsBatch&) = delete;
    // A batch left without end still restores the mode.
    ~ImportOptionsBatch() { end(); }

    // False when the user cancelled.
    bool begin(int fileCount);
    void end();

private:
    bool changedMode { false };
};
