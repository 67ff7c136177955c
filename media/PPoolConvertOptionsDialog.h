#pragma once

// The modal "Convert Options" dialog: the target format of the pool's file
// conversion and what becomes of the converted files (PConvertOptions).

#include "gui/windows/UModalDialog.h"
#include "media/PConvertOptions.h"

#include <cstdint>

class PAudioFormatSelector;
class UOptionMenu;

class PPoolConvertOptionsDialog : public UModalDialog {
    TARVEX_CLASS(PPoolConvertOptionsDialog)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t fileFormatTag { 1021 };
    static constexpr std::int32_t sampleRateTag { 1022 };
    static constexpr std::int32_t sampleWidthTag { 1023 };
    static constexpr std::int32_t channelsTag { 1024 };
    static constexpr std::int32_t optionsTag { 1025 };
    static constexpr int width { 360 };
    static constexpr const char* title { "Convert Options" };
    static constexpr const char* helpTopic { "pool/convert options" };

    // Starts from the remembered choices.
    PPoolConvertOptionsDialog();
    ~PPoolConvertOptionsDialog() override;

    void update(CmObject* sender, FChangeMessage message) override;
    bool isCancelled() const { return cancelled; }
    const PConvertOptions& getOptions() const { return options; }
    // The format menus are the selector's; null for a missing file format row.
    UOptionMenu* getMenu(std::int32_t tag) const;
    PAudioFormatSelector* getSelector() const { return selector; }

private:
    void takeChoices();

    PConvertOptions options;
    PAudioFormatSelector* selector { nullptr };
    UOptionMenu* optionsMenu { nullptr };
    bool cancelled { true };
};
