#pragma once

// The generic remote's control table: the grid of the map's controls and,
// at its right, the buttons Import, Export, Add, Delete and Learn. It takes
// the remote's map again whenever the remote announces a change.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <cstdint>

class PUniCtrlEntryListDef;
class PUniRemote;
class UMatrixView;
class UValue;
struct UTranslationRecord;

class PUniCtrlEntryListView : public UView {
    TARVEX_CLASS(PUniCtrlEntryListView)

    static constexpr int tableWidth { 500 };
    static constexpr int tableHeight { 240 };
    static constexpr int stripWidth { 140 };
    static constexpr int columnWidth { 80 };
    // Rows selected by a plain click, one at a time, with lines between the cells.
    static constexpr std::uint32_t gridStyle { 0x279A };
    static constexpr int marginMetric { 0 };
    static constexpr int buttonHeightMetric { 1 };
    static constexpr int buttonWidthMetric { 2 };
    static constexpr int buttonExtraWidth { 40 };
    enum Command : std::int32_t { importCommand = 1000, exportCommand, addCommand, deleteCommand, learnCommand };
    static constexpr const char* fileTypeCode { "TEXT" };
    static constexpr const char* fileExtension { "xml" };

    static UTranslationRecord columnTitles[6];
    static UTranslationRecord buttonTitles[5];
    static UTranslationRecord fileTypeText;
    static UTranslationRecord importTitle;
    static UTranslationRecord exportTitle;
    static UTranslationRecord notImportedText;
    static UTranslationRecord unchangedText;

    PUniCtrlEntryListView() = default;
    // The remote is not retained; the view is its dependent while it lives.
    explicit PUniCtrlEntryListView(PUniRemote* remote);
    ~PUniCtrlEntryListView() override;

    // A button (by its tag), or the remote's change (the map again).
    void update(CmObject* sender, FChangeMessage message) override;
    // The buttons' work.
    void perform(std::int32_t command);
    // The first selected row; -1 without a selection.
    int selectedRow() const;

    UMatrixView* getGrid() const { return grid; }
    PUniCtrlEntryListDef* getDef() const { return def; }

private:
    void addButtons(int left, int margin);
    void importOrExport(bool import);

    PUniRemote* remote { nullptr };
    UMatrixView* grid { nullptr };
    PUniCtrlEntryListDef* def { nullptr };
};
