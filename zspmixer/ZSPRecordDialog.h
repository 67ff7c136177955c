#pragma once

// "Setup Record Files": the record file names of all the engine's channels in one list, the
// selected one editable in a field below it; OK gives the deck every name back. The Devices
// menu's item "Setup Record Files..." opens it on the engine driver.

#include "gui/windows/UModalDialog.h"

#include <cstdint>

class PAudioDevice;
class UStringList;
class UStringValue;
class UTextEdit;

class ZSPRecordDialog : public UModalDialog {
    TARVEX_CLASS(ZSPRecordDialog)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t nameTag { 1000 };
    static constexpr std::int32_t listTag { 1001 };
    static constexpr int dialogLeft { 200 };
    static constexpr int dialogTop { 200 };
    static constexpr int dialogRight { 450 };
    static constexpr int dialogBottom { 520 };
    static constexpr std::int32_t dialogStyle { 1 };
    static constexpr const char* title { "Setup Record Files" };
    static constexpr const char* columnTitle { "File Name" };

    ZSPRecordDialog() = default;
    // The names of the device's first count channels; the device outlives the dialog.
    ZSPRecordDialog(PAudioDevice* device, int count);

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;

    bool isAccepted() const { return accepted; }
    UStringList* getList() const { return list; }
    UTextEdit* getNameField() const { return nameField; }
    UStringValue* getNameValue() const { return nameValue; }

private:
    void rowSelected();
    void nameEdited();
    void accept();

    PAudioDevice* device { nullptr };
    int count { 0 };
    UStringList* list { nullptr };  // subviews from here on
    UTextEdit* nameField { nullptr };
    UStringValue* nameValue { nullptr };  // held by the field
    bool accepted { false };
};
