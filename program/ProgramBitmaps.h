#pragma once

// The program's shared pictures, loaded from its resources by the start-up
// hook "ProgramBitmaps" and released by the shut-down hook of that name:
// the standard button frames and the standard buttons' icons, and the
// pictures the editor framework draws its tool buttons with (the button and
// option frames, the icons of its four tools), handed over when loaded.

#include <cstdint>

class UBitmap;

class ProgramBitmaps {
public:
    static constexpr const char* hookName { "ProgramBitmaps" };
    static constexpr int standardFrameId { 19799 };
    static constexpr int alternativeFrameId { 19798 };
    // The option frame of the tool buttons: the standard frame with a menu mark.
    static constexpr int toolFrameId { 19800 };
    // The icons of the framework's select, size, draw and line tools.
    static constexpr int selectToolIconId { 19811 };
    static constexpr int sizeToolIconId { 19812 };
    static constexpr int drawToolIconId { 19813 };
    static constexpr int lineToolIconId { 19814 };
    // The standard and tool frames hold four states one above the other; the
    // alternative frame, drawn by push buttons, its two (up and pressed).
    static constexpr int frameStates { 4 };

    // The start-up hook: true also when a picture is missing (its slot stays empty).
    static bool load();
    // The shut-down hook: nothing when nothing was loaded.
    static bool release();
    static bool isLoaded();

    // Not retained for the caller; null before load or when missing.
    static UBitmap* getStandardFrame();
    static UBitmap* getAlternativeFrame();
    static UBitmap* getToolFrame();
    // The loaded picture of one of the four tool icon numbers; null for any other.
    static UBitmap* getToolIcon(int resourceId);
    // The icon of a resource number the standard buttons use; null for any other.
    static UBitmap* getIcon(int resourceId);
    // The second copy of a resource loaded twice.
    static UBitmap* getIconCopy(int resourceId);
};
