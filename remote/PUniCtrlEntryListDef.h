#pragma once

// The data source of the generic remote's control table: a row per control
// of the remote's map with its name, message kind, channel, address,
// largest value and flags; clicks edit the row's control in place or by
// popup, and Learn copies the last message the remote decoded into it.

#include "collect/CmText.h"
#include "gui/grid/UMatrixDef.h"

#include <cstdint>
#include <string>
#include <vector>

class PUniRemote;
class PUniRemoteControlEntry;
class PUniRemoteControlMap;
struct UTranslationRecord;

class PUniCtrlEntryListDef : public UMatrixDef {
    TARVEX_CLASS(PUniCtrlEntryListDef)

    enum Column : int { nameColumn, statusColumn, channelColumn, addressColumn, maxColumn, flagsColumn };
    static constexpr int textInset { 3 };
    static constexpr int channelCount { 16 };
    static constexpr int parameterAddressLimit { 32767 };
    static constexpr int plainAddressLimit { 127 };
    static constexpr std::int32_t nameEditTag { 1 };
    static constexpr std::int32_t addressEditTag { 2 };
    static constexpr std::int32_t maxEditTag { 3 };

    struct StatusChoice {
        const char* text;
        std::uint8_t stat;
    };
    // The status popup, in its order.
    static constexpr StatusChoice statusChoices[] {
        { "Controller", 176 },  { "Prog. Change", 192 },
        { "Aftertouch", 208 },  { "Poly Pressure", 160 },
        { "Note On", 144 },     { "Note Off", 128 },
        { "Ctrl-NRPN", 2 },     { "Ctrl-RPN", 1 },
        { "Ctrl-JLCooper", 3 }, { "MMC", 5 },
        { "Ctrl-Tovrane", 6 },
    };
    static UTranslationRecord untitledText;

    PUniCtrlEntryListDef() = default;
    // The remote is not retained: the table lives inside its lifetime.
    explicit PUniCtrlEntryListDef(PUniRemote* remote) : remote(remote) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    bool cellClicked(UDrawPort* port, const URect& cell, int columnId, int row, bool byKeyboard) override;
    // The in-place field's text, confirmed.
    void update(CmObject* sender, FChangeMessage message) override;

    int getRowCount() const;
    PUniRemoteControlEntry* entryAt(int row) const;
    CmText cellText(int columnId, int row) const;

    // The edits a click leads to; each announces the control's change.
    bool chooseStatus(int row, int choice);
    bool chooseChannel(int row, int channel);
    bool toggleFlag(int row, int choice);
    bool setAddress(int row, std::int64_t address);
    bool setMaximum(int row, std::int64_t maximum);
    bool rename(int row, const char* name);
    // The largest address or maximum the row's kind allows in the table.
    int numberLimit(int row) const;

    // The buttons' work: a copy of the row's control, or a new one without flags.
    int addEntry(int selectedRow);
    bool removeEntry(int row);
    // The last channel message the remote decoded becomes the row's kind, channel and address.
    bool learn(int row);

private:
    void openEditor(const URect& cell, int row, std::int32_t tag, const char* text);
    void changedRow(int row);
    PUniRemoteControlMap* map() const;

    PUniRemote* remote { nullptr };
    int editedRow { -1 };
    std::int32_t editedTag { 0 };
};
