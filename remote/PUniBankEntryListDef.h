#pragma once

// The data source of the generic remote's bank table: a row per control of
// the shown bank with the device, channel or category, parameter or action
// and flags of the control's current entry; clicks choose them by popup.

#include "collect/CmText.h"
#include "gui/grid/UMatrixDef.h"
#include "remote/PRemoteCellPopup.h"

#include <cstdint>
#include <string>
#include <vector>

class PController;
class PUniDescription;
class PUniRemote;
class PUniRemoteBank;
class PUniRemoteBankValueEntry;
struct UTranslationRecord;

class PUniBankEntryListDef : public UMatrixDef {
    TARVEX_CLASS(PUniBankEntryListDef)

    enum Column : int { nameColumn, deviceColumn, channelColumn, valueColumn, flagsColumn };
    static constexpr int textInset { 3 };
    static constexpr const char* excludedDevice { "ZSP Multitrack" };
    static UTranslationRecord notAssignedText;
    static UTranslationRecord commandText;

    // One choice of a popup and what it stands for.
    struct Choice {
        PRemoteCellPopup::Item item;
        std::int32_t code { 0 };
        std::string text;
    };

    PUniBankEntryListDef() = default;
    // The remote is not retained: the table lives inside its lifetime.
    explicit PUniBankEntryListDef(PUniRemote* remote) : remote(remote) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    bool cellClicked(UDrawPort* port, const URect& cell, int columnId, int row, bool byKeyboard) override;

    PUniRemoteBank* getBank() const;
    int getRowCount() const;
    CmText cellText(int columnId, int row) const;
    // The popup of a cell, in its order; empty where the cell has none.
    std::vector<Choice> choices(int columnId, int row) const;
    // A choice of that popup applied; the bank announces its change.
    bool choose(int columnId, int row, int index);

private:
    PUniDescription* entryAt(int row) const;
    PController* targetOf(const PUniRemoteBankValueEntry& entry) const;
    // The name of the entry's parameter; without its channel, the name the device's other
    // channels give it; a number only when nothing names it.
    CmText valueText(const PUniRemoteBankValueEntry& entry) const;
    std::vector<Choice> deviceChoices(const PUniDescription* entry) const;
    std::vector<Choice> channelChoices(const PUniDescription* entry) const;
    std::vector<Choice> valueChoices(const PUniDescription* entry) const;
    std::vector<Choice> flagChoices(const PUniDescription* entry) const;
    void chooseDevice(int row, const Choice& choice);
    void changedRow(int row);

    PUniRemote* remote { nullptr };
};
