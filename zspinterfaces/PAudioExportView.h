#pragma once

// The view the mixdown export adds to its file dialog: the chosen engine's option panel.
// Switching the file type in the dialog switches the engine and its panel; the dialog's
// path and buttons reach the export and the engine through the "FileSelector" messages.

#include "collect/UTranslationRecord.h"
#include "gui/views/UView.h"

class FNPath;
class PAudioExport;

class PAudioExportView : public UView {
    TARVEX_CLASS(PAudioExportView)

    static UTranslationRecord viewTitle;
    // Before the first panel: this wide plus four margins, and this high.
    static constexpr int baseWidth { 395 };
    static constexpr int baseHeight { 205 };
    static constexpr int marginMetric { 0 };

    PAudioExportView() = default;
    // The export outlives the view.
    explicit PAudioExportView(PAudioExport* exporter);
    PAudioExportView(const PAudioExportView&) = delete;
    PAudioExportView& operator=(const PAudioExportView&) = delete;
    ~PAudioExportView() override;

    CmObject* clone() const override { return nullptr; }
    // The file dialog's messages; every other message goes to the view.
    int handleMessage(FMessage* message) override;

    // Shows the current engine's panel (made on first use), sized to it.
    void updateOptionView();
    UView* getShownView() const { return shown; }
    PAudioExport* getExport() const { return exporter; }
    // The last path the dialog reported, or null.
    FNPath* getReportedPath() const { return reported; }

private:
    void keepReportedPath(FMessage* message);
    void fileTypeChanged(FMessage* message);
    int forwardToEngine(FMessage* message);

    PAudioExport* exporter { nullptr };
    UView* shown { nullptr };
    FNPath* reported { nullptr };
};
