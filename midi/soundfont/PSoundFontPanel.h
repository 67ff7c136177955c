#pragma once

// A SoundFont device's panel: the loaded banks and the selected bank's
// programs side by side, buttons that load, clear, edit and reload banks,
// clear a preset and save and load sets, and the "Store in Project" switch.
// SoundFont files dropped on it load into the lowest free banks.

#include "graphed/GEditor.h"

class PSoundFontDevice;
class UCheckBox;
class UStringList;

class PSoundFontPanel : public GEditor {
    TARVEX_CLASS(PSoundFontPanel)

    static constexpr std::int32_t bankListTag { 1000 };
    static constexpr std::int32_t patchListTag { 1001 };
    static constexpr std::int32_t loadBankTag { 1002 };
    static constexpr std::int32_t clearBankTag { 1003 };
    static constexpr std::int32_t editBankTag { 1004 };
    static constexpr std::int32_t reloadBankTag { 1005 };
    static constexpr std::int32_t clearPatchTag { 1006 };
    static constexpr std::int32_t saveSetTag { 1007 };
    static constexpr std::int32_t loadSetTag { 1008 };
    static constexpr std::int32_t storeInProjectTag { 1009 };
    // What the panel tells its dependents as it goes.
    static constexpr FChangeMessage closingMessage { 2 };
    // More dropped files than this are confirmed first.
    static constexpr int manyDroppedFiles { 30 };

    PSoundFontPanel() = default;
    explicit PSoundFontPanel(PSoundFontDevice* device);
    ~PSoundFontPanel() override;

    void update(CmObject* sender, FChangeMessage message) override;
    bool dragEnter(const UPoint& point, UDragPack* pack) override;
    int drop(const UPoint& point, UDragPack* pack) override;

    // Runs a button's operation as a click would.
    bool press(std::int32_t tag);
    void chooseBank(int index);
    void choosePatch(int index);
    // Both lists from the device.
    void refill();

    UStringList* getBankList() const { return bankList; }
    UStringList* getPatchList() const { return patchList; }
    int getSelectedBank() const { return selectedBank; }
    int getSelectedPatch() const { return selectedPatch; }

private:
    void fillPatches();

    PSoundFontDevice* device { nullptr };
    UStringList* bankList { nullptr };
    UStringList* patchList { nullptr };
    UCheckBox* storeBox { nullptr };
    int selectedBank { -1 };
    int selectedPatch { -1 };
    // List rows by bank index: only banks with a name have a row.
    std::vector<int> bankRows;
    bool filling { false };
};
