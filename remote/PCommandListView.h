#pragma once

// A remote's command assignment panel in the Device Setup dialog: the table
// of its command buttons with their stored categories and commands.

#include "gui/views/UView.h"

class PCommandListDef;
class PRemote;
class UMatrixView;
struct UTranslationRecord;

class PCommandListView : public UView {
    TARVEX_CLASS(PCommandListView)

    static constexpr int viewWidth { 280 };
    static constexpr int viewHeight { 250 };
    static constexpr int columnWidths[3] { 60, 100, 100 };
    static constexpr std::uint32_t gridStyle { 16794 };
    static UTranslationRecord columnTitles[3];

    PCommandListView() : PCommandListView(nullptr) { }
    // The remote is not retained: the view lives inside its lifetime.
    explicit PCommandListView(PRemote* remote);

    // Assignments are stored as they are chosen: "Apply" is answered and nothing more.
    int handleMessage(FMessage* message) override;

    UMatrixView* getGrid() const { return grid; }
    PCommandListDef* getDef() const { return def; }

private:
    UMatrixView* grid { nullptr };
    PCommandListDef* def { nullptr };
};
