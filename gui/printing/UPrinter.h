#pragma once

// The drawing device of a printer. A print run makes one: startJob asks the
// user for the printer and pages in the print dialog, then each page is
// drawn between startPage and endPage, and endJob completes the document.
// The printer, its paper and orientation, and the page margins are shared
// by every printer device of the program; the page-setup dialog changes
// them, and the defaults store keeps margins and orientation between runs
// once enablePrinterDefaults was called.

#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/geometry/URect.h"

#include <cstdint>
#include <memory>

class DrawPdfContext;
struct UPrintRange;

class UPrinter : public UPhysicalDrawDevice {
    TARVEX_CLASS(UPrinter)

    static constexpr const char* documentName { "Velmorant Framework Printout" };
    // The defaults section and its entries.
    static constexpr const char* sectionName { "UPrinter" };
    static constexpr const char* marginsKey { "Margins" };
    static constexpr const char* orientationKey { "Orientation" };
    // Every margin at first: 15 mm, in hundredths of a millimetre.
    static constexpr std::int32_t defaultMargin { 1500 };
    // getMetric kinds: printable area, paper and printable-area offset, in dots or millimetres.
    static constexpr int printableDots { 0 };
    static constexpr int printableMillimetres { 1 };
    static constexpr int paperDots { 2 };
    static constexpr int paperMillimetres { 3 };
    static constexpr int offsetDots { 4 };
    static constexpr int offsetMillimetres { 5 };
    // The factors margins are converted with between hundredths of a
    // millimetre and thousandths of an inch for the page-setup dialog.
    static constexpr double toInchFactor { 0.039375 };
    static constexpr double toMillimetreFactor { 25.396825396825395 };

    // Without a device context until a job starts.
    UPrinter();
    ~UPrinter() override;

    // Runs the print dialog and starts the document; range, when given,
    // says what the dialog offers and receives what was chosen.
    bool startJob(UPrintRange* range);
    bool endJob();
    // Each page starts with the default pen, brush, clip and text state.
    bool startPage();
    bool endPage();
    // Writes x and y of the kind; false when no context could be had.
    bool getMetric(int kind, float* x, float* y);

    // Runs the page-setup dialog; true when it was confirmed.
    static bool pageSetup();
    // The margins in millimetres: left and top into leftTop, right and bottom into rightBottom.
    static bool getMarginsInMillimetres(float leftTop[2], float rightBottom[2]);
    // Takes the default printer without asking when no printer is set; true when one is.
    static bool ensurePrinterSetup();
    // A context that answers the printer's page measures; null without a printer.
    static std::unique_ptr<DrawPdfContext> createInfoContext();
    static bool setLandscape(bool landscape);
    static bool isLandscape();
    // Keeps the settings in the defaults store from now on.
    static bool enablePrinterDefaults();

    // The shared margins, hundredths of a millimetre.
    static const URect& getMargins();
    static bool isDefaultsEnabled();
    // Forgets the printer and its mode (the shut-down hook's work).
    static bool releaseSettings();
    // Back to the program's first state: no printer, default margins, defaults not kept.
    static void resetSettings();
    // Hundredths of a millimetre to thousandths of an inch and back, as the page-setup dialog shows them.
    static std::int32_t toThousandthsOfInch(std::int32_t hundredthsOfMm);
    static std::int32_t toHundredthsOfMm(std::int32_t thousandthsOfInch);

protected:
    // Dots are set up to the edge of the paper.
    int getDotLimit() const override;

private:
    std::unique_ptr<DrawPdfContext> context;
};
