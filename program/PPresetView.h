#pragma once

// The small "Presets" group of an editor: the preset menu, "Store" to keep the edited object
// as a new preset, named in place, and "Remove" for the chosen user preset.

#include "gui/views/UView.h"

class FShared;
class PPresetList;
class PPresetListValue;
class PPresetOptionMenu;
struct UTranslationRecord;

class PPresetView : public UView {
    TARVEX_CLASS(PPresetView)

    static constexpr int viewWidth { 100 };
    // Beyond the scheme's metrics: the frame's title and borders.
    static constexpr int extraHeight { 30 };
    static constexpr std::int32_t storeTag { 1000 };
    static constexpr std::int32_t removeTag { 1001 };
    static constexpr std::int32_t frameStyle { 2 };
    static constexpr std::uint16_t menuStyle { 1 };
    // The scheme's metrics the layout uses: margin, button height, menu height.
    static constexpr int marginMetric { 0 };
    static constexpr int buttonHeightMetric { 1 };
    static constexpr int menuHeightMetric { 3 };
    static UTranslationRecord titleText;
    static UTranslationRecord storeText;
    static UTranslationRecord removeText;

    PPresetView() = default;
    // The pool's list of that name for the target.
    PPresetView(const UPoint& topLeft, FShared* target, const char* listName);
    PPresetView(const UPoint& topLeft, PPresetListValue* value);

    // The buttons' values: "Store" and "Remove".
    void update(CmObject* sender, FChangeMessage message) override;

    PPresetOptionMenu* getMenu() const { return menu; }
    PPresetListValue* getValue() const;
    // Keeps the target as a new unnamed preset and focuses its name, unless a preset equals it.
    void store();
    void remove();

private:
    static URect frameAt(const UPoint& topLeft);
    void build(FShared* target, const char* listName, PPresetListValue* value);

    PPresetOptionMenu* menu { nullptr };  // a subview
};
