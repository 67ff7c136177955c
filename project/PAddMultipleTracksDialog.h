#pragma once

// The small modal dialog "Add Multiple Tracks": the user picks a track type
// and a count, and the project window adds that many tracks of that type.

#include "gui/windows/UModalDialog.h"

#include <cstdint>

class UIntValue;
class UOptionMenu;
class UValueBox;

class PAddMultipleTracksDialog : public UModalDialog {
    TARVEX_CLASS(PAddMultipleTracksDialog)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::uint32_t dialogStyle { 0x10000 };
    static constexpr int dialogLeft { 200 };
    static constexpr int dialogTop { 200 };
    static constexpr int dialogWidth { 250 };
    static constexpr int dialogHeight { 100 };
    static constexpr int fieldLeft { 10 };
    static constexpr int typeTop { 10 };
    static constexpr int countTop { 40 };
    static constexpr int fieldWidth { 190 };
    static constexpr int typeLabelWidth { 120 };
    static constexpr int countLabelWidth { 80 };
    static constexpr int controlHeightMetric { 1 };
    static constexpr int minimumCount { 1 };
    static constexpr int maximumCount { 100 };
    // The track-type names of the "AddTrack" commands, in the menu's order.
    static constexpr const char* typeNames[] { "Audio", "MIDI", "Group Channel" };

    // The complete dialog.
    PAddMultipleTracksDialog();
    ~PAddMultipleTracksDialog() override;

    CmObject* clone() const override { return nullptr; }
    void update(CmObject* sender, FChangeMessage message) override;

    bool isConfirmed() const { return confirmed; }
    int getCount() const;
    int getTypeIndex() const;
    // The "AddTrack" command name of the chosen type.
    const char* getTypeName() const;
    UOptionMenu* getTypeMenu() const { return typeMenu; }
    UValueBox* getCountBox() const { return countBox; }
    UIntValue* getCountValue() const { return countValue; }

private:
    UOptionMenu* typeMenu { nullptr };  // a subview
    UValueBox* countBox { nullptr };  // a subview
    UIntValue* countValue { nullptr };  // retained
    bool confirmed { false };
};
