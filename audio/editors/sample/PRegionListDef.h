#pragma once

// The data source of the sample editor's region list: one row per region
// marker of the viewer's clip in clip order, with the columns handle (a drag
// source), name, start and end; clicks open in-place editors whose values
// come back here as undoable rename and resize commands.

#include "collect/FSharedHolder.h"
#include "gui/grid/UMatrixDef.h"

#include <cstdint>
#include <vector>

class MAccessor;
class MRegionMarker;
class PAudioClip;
class PSampleViewer;

class PRegionListDef : public UMatrixDef {
public:
    enum ColumnId : int { handleColumn = 0, nameColumn = 1, startColumn = 2, endColumn = 3 };
    static constexpr std::int32_t nameTag { 1001 };
    static constexpr std::int32_t startTag { 1002 };
    static constexpr std::int32_t endTag { 1003 };
    static constexpr int textInset { 3 };
    static constexpr int textAlignment { 1 };
    static constexpr const char* regionClass { "MRegionMarker" };

    explicit PRegionListDef(PSampleViewer* viewer);
    ~PRegionListDef() override;

    const char* getClassName() const override { return "UMatrixDef"; }

    // Follows the viewer's clip when it changed.
    void bindClip();
    int getRegionCount() const;
    MRegionMarker* regionAt(int index) const;
    int rowOf(const MRegionMarker* region) const;
    // The regions of a clip in clip order, only region markers.
    static std::vector<MRegionMarker*> regionsOf(PAudioClip* clip);

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    bool cellClicked(UDrawPort* port, const URect& cell, int columnId, int row, bool byKeyboard) override;
    void beginDraw() override;
    void nextRow() override;
    void endDraw() override;
    void update(CmObject* sender, FChangeMessage message) override;

    PAudioClip* getClip() const { return clip.get(); }

private:
    MRegionMarker* regionForRow(int row) const;
    std::string timeText(double frames) const;
    void openTimeEditor(const URect& cell, double frames, std::int32_t tag);
    void dragRegion(MRegionMarker* region);
    void onClipChanged();
    void onTyped(UValue* value);

    int clickedRow { -1 };
    FSharedHolder<PAudioClip> clip;
    PSampleViewer* viewer { nullptr };  // the region list's, which the editor outlives
    FSharedHolder<MAccessor> drawing;
};
