#pragma once

// The engine's expert settings, a modal dialog of the setup page: audio priority, preload,
// unbuffered file access, lower latency and multi processing. "OK" stores them for the
// engine's next reset; multi processing is switched in the engine at once.

#include "gui/windows/UModalDialog.h"

#include <cstdint>

class UCheckBox;
class UOptionMenu;
class ZSPSetupView;

class ZSPExpertOptions : public UModalDialog {
    TARVEX_CLASS(ZSPExpertOptions)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t unbufferedReadTag { 1000 };
    static constexpr std::int32_t unbufferedWriteTag { 1001 };
    static constexpr std::int32_t priorityTag { 1002 };
    static constexpr std::int32_t preloadTag { 1003 };
    static constexpr std::int32_t lowerLatencyTag { 1004 };
    static constexpr std::int32_t multiProcessingTag { 1006 };
    static constexpr std::int32_t defaultTag { 1008 };
    static constexpr int dialogLeft { 200 };
    static constexpr int dialogTop { 200 };
    static constexpr int dialogRight { 500 };
    static constexpr int dialogBottom { 350 };
    static constexpr std::int32_t dialogStyle { 1 };
    static constexpr const char* title { "ZSP Engine Expert Settings" };
    static constexpr const char* helpTopic { "studio setup/ZSPExpert" };
    // Shown when nothing is stored, and set by "Default".
    static constexpr int defaultPriority { 2 };
    static constexpr int defaultPreload { 0 };
    static constexpr int defaultSwitch { 1 };

    ZSPExpertOptions() = default;
    // The setup page hears of a stored change; it outlives the dialog (null: none).
    explicit ZSPExpertOptions(ZSPSetupView* setupView);

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;

    // The controls as "Default" sets them.
    void applyDefaults();
    // The six settings from the controls.
    void store() const;
    bool isAccepted() const { return accepted; }
    UOptionMenu* getPriorityMenu() const { return priorityMenu; }
    UOptionMenu* getPreloadMenu() const { return preloadMenu; }
    UCheckBox* getUnbufferedReadBox() const { return unbufferedReadBox; }
    UCheckBox* getUnbufferedWriteBox() const { return unbufferedWriteBox; }
    UCheckBox* getLowerLatencyBox() const { return lowerLatencyBox; }
    UCheckBox* getMultiProcessingBox() const { return multiProcessingBox; }

private:
    UOptionMenu* addMenu(int row, const char* name, const char* const* items, const char* key, int fallback,
                         std::int32_t tag);
    UCheckBox* addBox(int row, int column, const char* name, const char* key, std::int32_t tag);
    void fitButtonRow();
    void addDefaultButton();
    void accept();

    ZSPSetupView* setupView { nullptr };
    UOptionMenu* priorityMenu { nullptr };  // subviews from here on
    UOptionMenu* preloadMenu { nullptr };
    UCheckBox* unbufferedReadBox { nullptr };
    UCheckBox* unbufferedWriteBox { nullptr };
    UCheckBox* lowerLatencyBox { nullptr };
    UCheckBox* multiProcessingBox { nullptr };
    bool accepted { false };
};
