#pragma once

// The sample editor's region list: "Add", "Remove", "Select" and "Play"
// over a grid of the clip's regions whose selected row is the viewer's
// selected region. Its column layout is kept in the defaults section
// "PRegionView" from one run of the program to the next.

#include "collect/FSharedHolder.h"
#include "gui/views/UView.h"

#include <cstdint>

class FDefaults;
class MRegionMarker;
class PRegionListDef;
class PSampleViewer;
class UMatrixView;

class PRegionView : public UView {
    TARVEX_CLASS(PRegionView)

    static constexpr const char* section { "PRegionView" };
    static constexpr const char* startUpHookName { "PRegionView" };
    static constexpr const char* columnsKey { "Columns" };
    static constexpr std::int32_t addTag { 1000 };
    static constexpr std::int32_t removeTag { 1001 };
    static constexpr std::int32_t selectTag { 1002 };
    static constexpr std::int32_t playTag { 1003 };
    static constexpr std::uint32_t gridFlags { 0x261B };
    static constexpr std::uint16_t columnListFlags { 7 };
    static constexpr int gridTop { 38 };
    static constexpr int buttonTop { 12 };
    static constexpr int buttonBottom { 29 };
    static constexpr const char* noSelectionText { "Please make a selection first!" };
    static constexpr const char* duplicateText { "A region equal to the current selection already exists!" };
    static constexpr const char* regionNameFormat { "Region %d" };

    PRegionView() = default;
    PRegionView(const URect& frame, PSampleViewer* viewer);
    PRegionView(const PRegionView&) = delete;
    ~PRegionView() override;

    CmObject* clone() const override { return nullptr; }
    // The start-up hook: the default column list when the section is empty.
    static bool registerRegionViewDefaults();

    void update(CmObject* sender, FChangeMessage message) override;
    bool didAppear(UView* superview) override;
    bool didDisappear(UView* superview) override;
    // The editor switched to another clip.
    void clipChanged();
    void selectRegion(MRegionMarker* region);
    MRegionMarker* getSelectedRegion() const;
    void addRegionFromSelection();

    UMatrixView* getGrid() const { return grid; }
    PRegionListDef* getListDef() const { return listDef; }
    UValue* getButtonValue(std::int32_t tag) const;

private:
    static FDefaults* sectionValues();
    void addButtons();
    void pressed(std::int32_t tag);
    void removeSelectedRegion();
    void editNewRegionName(MRegionMarker* region);

    PSampleViewer* viewer { nullptr };  // not retained: the editor holds both
    UMatrixView* grid { nullptr };  // a subview
    PRegionListDef* listDef { nullptr };  // the grid's
    FSharedHolder<UValue> buttonValues[4];
    bool listeningToScale { false };
};
