#pragma once

// The modal "Import Options" dialog: shows an import question (PImportOptions)
// as check boxes and keeps the question's rules between the boxes.

#include "gui/windows/UModalDialog.h"

#include <memory>

class PImportOptions;
class UCheckBox;
class UValue;

class PPoolImportOptionsDialog : public UModalDialog {
    TARVEX_CLASS(PPoolImportOptionsDialog)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t copyTag { 1000 };
    static constexpr std::int32_t rateTag { 1001 };
    static constexpr std::int32_t sizeTag { 1002 };
    static constexpr std::int32_t doNotAskTag { 1003 };
    static constexpr int width { 360 };
    static constexpr int fileRows { 9 };
    static constexpr int batchRows { 7 };
    static constexpr int rowMetric { 3 };
    static constexpr const char* helpTopic { "pool/import options" };

    PPoolImportOptionsDialog() = default;
    // The options stay the caller's; the dialog changes them as the boxes change.
    PPoolImportOptionsDialog(const char* title, PImportOptions& options);
    ~PPoolImportOptionsDialog() override;

    void update(CmObject* sender, FChangeMessage message) override;
    // True unless the dialog was closed with OK.
    bool isCancelled() const { return cancelled; }
    UCheckBox* getBox(std::int32_t tag) const;

private:
    UCheckBox* addBox(std::int32_t tag, int row, int rowHeight, const std::string& title, bool enabled, bool on);
    void showOptions();

    PImportOptions* options { nullptr };
    std::unique_ptr<UValue> values[4];
    UCheckBox* boxes[4] {};
    bool cancelled { true };
};
