#pragma once

// The print dialog: the printer (a PDF file, or one of the print service's
// queues), the file a PDF goes to, and which pages to print. printDlg runs
// it on a request record and, when asked, makes the chosen printer's
// drawing context; it can also answer the default printer without showing anything.

#include "collect/UTranslationRecord.h"
#include "gui/printing/UPrinterDialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DrawPdfContext;
class UMatrixView;
class UTextEdit;
struct DrawDevMode;
struct DrawDevNames;

class UPrintDialog : public UPrinterDialog {
    TARVEX_CLASS(UPrintDialog)

    // Request flags.
    static constexpr std::uint32_t selection { 0x1 };
    static constexpr std::uint32_t pageNums { 0x2 };
    static constexpr std::uint32_t noSelection { 0x4 };
    static constexpr std::uint32_t noPageNums { 0x8 };
    static constexpr std::uint32_t returnDC { 0x100 };
    static constexpr std::uint32_t returnDefault { 0x400 };
    static constexpr std::uint32_t useDevModeCopiesAndCollate { 0x40000 };

    static UTranslationRecord titleText;
    static UTranslationRecord printerText;
    static UTranslationRecord fileText;
    static UTranslationRecord rangeText;
    static UTranslationRecord allText;
    static UTranslationRecord pagesText;
    static UTranslationRecord selectionText;
    static UTranslationRecord fromText;
    static UTranslationRecord toText;
    // A PDF goes into the home folder under this name and ".pdf" unless the user names another file.
    static constexpr const char* defaultFileName { "Printout" };
    static constexpr const char* pdfExtension { ".pdf" };

    // What printDlg works on: in, the printer and its mode (null: the
    // default), the flags and page numbers; out, the chosen printer, mode,
    // flags (pageNums, selection) and pages, and the drawing context.
    struct Request {
        Request();
        ~Request();

        std::unique_ptr<DrawDevMode> devMode;
        std::unique_ptr<DrawDevNames> devNames;
        std::unique_ptr<DrawPdfContext> dc;
        std::uint32_t flags { 0 };
        int fromPage { 0 };
        int toPage { 0 };
        int minPage { 0 };
        int maxPage { 0 };
    };

    // True when the user confirmed (or, with returnDefault, when the default was filled in).
    static bool printDlg(Request* request);
    // The default printer for whichever of the two is missing.
    static void fillDefaults(std::unique_ptr<DrawDevMode>& devMode, std::unique_ptr<DrawDevNames>& devNames);
    static std::unique_ptr<DrawDevMode> defaultDevMode();
    static std::unique_ptr<DrawDevNames> defaultDevNames();
    static std::string defaultOutputPath();

    UPrintDialog() = default;
    // On the request, whose printer and mode are set.
    explicit UPrintDialog(Request* request);
    ~UPrintDialog() override;

    // A new choice of printer or range enables the fields that belong to it.
    void update(CmObject* sender, FChangeMessage message) override;

    int getPrinterCount() const;
    const std::string& getPrinterName(int index) const { return printerNames[static_cast<std::size_t>(index)]; }
    void choosePrinter(int index);
    int getChosenPrinter() const;
    void setOutputPath(const char* path);
    std::string getOutputPath() const;
    bool isOutputPathEnabled() const;
    bool arePageFieldsEnabled() const;
    bool offersPageRange() const { return fromEdit != nullptr; }
    bool offersSelection() const;
    void chooseAll();
    void choosePages(int from, int to);
    void chooseSelection();

protected:
    bool accept() override;

private:
    enum class Range { all, pages, selection };

    void chooseRange(Range range);
    // The file field only for the file printer, the page fields only for a page range.
    void matchFields();
    int pageNumberOf(UTextEdit* edit, int fallback) const;

    Request* request { nullptr };
    std::vector<std::string> printerNames;
    UMatrixView* printers { nullptr };
    UTextEdit* pathEdit { nullptr };
    UMatrixView* ranges { nullptr };
    std::vector<Range> rangeRows;
    UTextEdit* fromEdit { nullptr };
    UTextEdit* toEdit { nullptr };
};
