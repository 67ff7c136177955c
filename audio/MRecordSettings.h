#pragma once

// The preferences a track's recording follows: what a take across several cycle laps
// becomes, whether the events under a new take are cleared, and whether the take's
// waveform grows while it is written. The program's preferences set them.

class MRecordSettings {
public:
    enum CycleRecordMode { createRegions = 0, createEvents = 1, createEventsAndRegions = 2 };
    static constexpr const char* cycleRecordModeKey { "Cycle Record Mode" };
    static constexpr const char* deleteOverlapsKey { "Delete Overlaps" };
    static constexpr const char* createImagesKey { "Create Images During Record" };

    static int getCycleRecordMode() { return cycleRecordMode; }
    // Values outside the three modes are refused.
    static bool setCycleRecordMode(int mode);
    static bool isDeletingOverlaps() { return deleteOverlaps; }
    static void setDeleteOverlaps(bool on) { deleteOverlaps = on; }
    static bool isCreatingImages() { return createImages; }
    static void setCreateImages(bool on) { createImages = on; }

private:
    static inline int cycleRecordMode { createEvents };
    static inline bool deleteOverlaps { false };
    static inline bool createImages { true };
};
