#pragma once

// The browser's own pictures, loaded by the start-up hook "PArrInformer" and
// released by its shut-down hook; a picture missing from the resources leaves
// its slot empty and the entry without icon.

class UBitmap;

class PArrBrowserIcons {
public:
    static constexpr int midiNote { 4010 };
    static constexpr int folderTrackClosed { 4011 };
    static constexpr int folderTrackOpen { 4012 };
    static constexpr int audioEvent { 4014 };
    static constexpr int audioPart { 4015 };
    static constexpr int midiPart { 4016 };
    static constexpr int videoEvent { 4019 };
    static constexpr int expandAll { 19802 };
    static constexpr int collapseAll { 19803 };

    static bool load();
    static bool release();
    // Not retained for the caller; null when missing or not loaded.
    static UBitmap* get(int id);
};
