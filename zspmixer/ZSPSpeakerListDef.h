#pragma once

// The rows of the multi-channel setup's speaker list: a speaker per row with its number,
// label, name, azimuth from the front, output and radius; a click on an editable cell opens
// the edit field whose text the setup dialog takes.

#include "collect/CmText.h"
#include "gui/grid/UMatrixDef.h"

class ZSPMultiChannelSetup;

class ZSPSpeakerListDef : public UMatrixDef {
    TARVEX_CLASS(ZSPSpeakerListDef)

    enum Column : int { numberColumn, labelColumn, nameColumn, azimuthColumn, outputColumn, radiusColumn };
    static constexpr int textInset { 3 };

    ZSPSpeakerListDef() = default;
    // The dialog outlives its list.
    explicit ZSPSpeakerListDef(ZSPMultiChannelSetup* dialog) : dialog(dialog) { }

    bool drawCell(UDrawPort* port, const URect& cell, int columnId, int row) override;
    bool cellClicked(UDrawPort* port, const URect& cell, int columnId, int row, bool byKeyboard) override;

    CmText cellText(int columnId, int row) const;
    // The edit tag of a column's field; 0 for a column that is not edited.
    static int editTagOf(int columnId);

private:
    ZSPMultiChannelSetup* dialog { nullptr };
};
