#pragma once

// The generic remote's bank table: the grid of the current bank's entries
// and, at its right, the bank menu and the buttons Rename, Add and Delete.
// It follows the remote's bank value and the shown bank's changes.

#include "gui/views/UView.h"

#include <cstdint>

class PUniBankEntryListDef;
class PUniRemote;
class PUniRemoteBank;
class UMatrixView;
class UOptionMenu;
class UTextEdit;
struct UTranslationRecord;

class PUniBankEntryListView : public UView {
    TARVEX_CLASS(PUniBankEntryListView)

    static constexpr int tableWidth { 500 };
    static constexpr int tableHeight { 240 };
    static constexpr int stripWidth { 140 };
    static constexpr int columnWidths[5] { 80, 120, 125, 95, 80 };
    // Rows selected by a plain click, one at a time, with lines between the cells.
    static constexpr std::uint32_t gridStyle { 0x279A };
    static constexpr int marginMetric { 0 };
    static constexpr int buttonHeightMetric { 1 };
    static constexpr int buttonWidthMetric { 2 };
    static constexpr int buttonExtraWidth { 40 };
    static constexpr int menuWidth { 130 };
    enum Command : std::int32_t { addCommand = 1000, deleteCommand = 1001, renameCommand = 1002, nameEditTag = 1003 };

    static UTranslationRecord columnTitles[5];
    static UTranslationRecord renameText;
    static UTranslationRecord addText;
    static UTranslationRecord deleteText;

    PUniBankEntryListView() = default;
    // The remote is not retained; the view is its dependent while it lives.
    explicit PUniBankEntryListView(PUniRemote* remote);
    ~PUniBankEntryListView() override;

    // Buttons, the rename field, the bank value and the shown bank.
    void update(CmObject* sender, FChangeMessage message) override;
    void perform(std::int32_t command);
    // Confirms the rename field's text as the current bank's name.
    void renameBank(const char* name);

    UMatrixView* getGrid() const { return grid; }
    PUniBankEntryListDef* getDef() const { return def; }
    UOptionMenu* getBankMenu() const { return bankMenu; }

private:
    void addStrip(int left);
    void showBank();

    PUniRemote* remote { nullptr };
    PUniRemoteBank* shownBank { nullptr };
    UMatrixView* grid { nullptr };
    PUniBankEntryListDef* def { nullptr };
    UOptionMenu* bankMenu { nullptr };
    UTextEdit* nameEditor { nullptr };
};
