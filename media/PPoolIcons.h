#pragma once

// The pool window's bitmaps: the Status column's icons, the tool strip's
// Expand All / Collapse All pictures and the trash and record folder icons,
// loaded once at start-up (hook "PPoolInformer") and released at shut-down.

class UBitmap;

class PPoolIcons {
public:
    static constexpr const char* hookName { "PPoolInformer" };
    static constexpr int recorded { 5000 };
    static constexpr int outsideProject { 5001 };
    static constexpr int editHistory { 5002 };
    static constexpr int expandAll { 19802 };
    static constexpr int collapseAll { 19803 };
    static constexpr int trashFolder { 19804 };
    static constexpr int recordFolderClosed { 18136 };
    static constexpr int recordFolderOpen { 18137 };
    static constexpr int folderOpen { 18133 };
    static constexpr int folderClosed { 18134 };
    static constexpr int importSwitch { 19796 };
    static constexpr int region { 4009 };

    static bool load();
    static bool release();
    // One of the ids above; null before loading or without the resource.
    static UBitmap* get(int id);
};
