#pragma once

// The controller menu setup: sorts the 128 controller numbers into those the
// lane selector's menu offers ("In Menu") and those it hides ("Hidden").

#include "gui/windows/UModalDialog.h"

#include <vector>

class CmBitSet;
class UStringList;

class PCtrlSetupDialog : public UModalDialog {
    TARVEX_CLASS(PCtrlSetupDialog)

    static constexpr const char* dialogTitle { "Controllers Menu Setup" };
    static constexpr int dialogWidth { 300 };
    static constexpr int dialogHeight { 250 };
    static constexpr std::int32_t dialogStyle { 8192 };
    static constexpr std::uint32_t listStyle { 530 };
    static constexpr std::int32_t okTag { 1000 };
    static constexpr std::int32_t cancelTag { 1001 };
    static constexpr std::int32_t toMenuTag { 1002 };
    static constexpr std::int32_t toHiddenTag { 1003 };
    static constexpr const char* helpTopic { "midi/controller setup" };

    PCtrlSetupDialog() = default;
    // The set is not owned; OK copies the working set into it when they differ.
    explicit PCtrlSetupDialog(CmBitSet* menuSet);
    ~PCtrlSetupDialog() override;

    void update(CmObject* sender, FChangeMessage message) override;

    // The selected entries of one list go to the other, each before the first
    // entry of equal or greater number, so both lists stay in ascending order.
    void moveSelected(bool toMenu);
    void confirm();
    bool hasChanged() const { return changed; }
    UStringList* getMenuList() const { return inMenu; }
    UStringList* getHiddenList() const { return hidden; }
    const CmBitSet& getWorkingSet() const { return *working; }

private:
    void addButton(const URect& frame, const char* text, std::int32_t tag);

    CmBitSet* menuSet { nullptr };
    CmBitSet* working { nullptr };
    UStringList* inMenu { nullptr };
    UStringList* hidden { nullptr };
    bool changed { false };
};
