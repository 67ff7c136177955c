#pragma once

// The page-setup dialog: the paper, its orientation and the margins, in
// hundredths of a millimetre or thousandths of an inch as the request says;
// the fields show them in millimetres or inches.

#include "collect/UTranslationRecord.h"
#include "gui/geometry/URect.h"
#include "gui/printing/UPrinterDialog.h"

#include <cstdint>
#include <memory>
#include <string>

class UMatrixView;
class UTextEdit;
struct DrawDevMode;
struct DrawDevNames;

class UPageSetupDialog : public UPrinterDialog {
    TARVEX_CLASS(UPageSetupDialog)

    // Request flags.
    static constexpr std::uint32_t marginsFlag { 0x2 };
    static constexpr std::uint32_t inThousandthsOfInches { 0x4 };
    static constexpr std::uint32_t inHundredthsOfMillimeters { 0x8 };

    static UTranslationRecord titleText;
    static UTranslationRecord paperText;
    static UTranslationRecord orientationText;
    static UTranslationRecord portraitText;
    static UTranslationRecord landscapeText;
    static UTranslationRecord millimetreMarginTexts[4];
    static UTranslationRecord inchMarginTexts[4];
    static UTranslationRecord noRoomText;

    // In, the printer and its mode (null: the default), the flags and the
    // margins; out, the chosen mode and margins, the flags as given.
    struct Request {
        Request();
        ~Request();

        std::unique_ptr<DrawDevMode> devMode;
        std::unique_ptr<DrawDevNames> devNames;
        std::uint32_t flags { 0 };
        URect margins;
    };

    // True when the user confirmed.
    static bool pageSetupDlg(Request* request);

    UPageSetupDialog() = default;
    explicit UPageSetupDialog(Request* request);

    void choosePaper(std::int16_t code);
    std::int16_t getChosenPaper() const;
    void chooseLandscape(bool landscape);
    bool isLandscapeChosen() const;
    // In the request's unit: the fields show them as millimetres or inches.
    void setMargins(const URect& margins);
    URect getShownMargins() const;

protected:
    bool accept() override;

private:
    bool inInches() const { return (request->flags & inThousandthsOfInches) != 0; }
    std::string formatted(int units) const;
    // The units a field's text stands for; false for no number.
    bool unitsOf(const std::string& text, int* units) const;

    Request* request { nullptr };
    UMatrixView* papers { nullptr };
    UMatrixView* orientations { nullptr };
    UTextEdit* marginEdits[4] {};
};
