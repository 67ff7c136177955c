#include "gui/printing/UPrintDialog.h"

#include "collect/FClass.h"
#include "gui/controls/UTextEdit.h"
#include "gui/grid/UMatrixView.h"
#include "platform/draw/DrawDevMode.h"
#include "platform/draw/DrawDevNames.h"
#include "platform/draw/DrawPdfContext.h"
#include "platform/draw/DrawPrintQueues.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

TARVEX_DEFINE_CLASS_NO_FACTORY(UPrintDialog, UPrinterDialog, 0)

UTranslationRecord UPrintDialog::titleText { "Print" };
UTranslationRecord UPrintDialog::printerText { "Printer:" };
UTranslationRecord UPrintDialog::fileText { "File:" };
UTranslationRecord UPrintDialog::rangeText { "Print range:" };
UTranslationRecord UPrintDialog::allText { "All" };
UTranslationRecord UPrintDialog::pagesText { "Pages" };
UTranslationRecord UPrintDialog::selectionText { "Selection" };
UTranslationRecord UPrintDialog::fromText { "From:" };
UTranslationRecord UPrintDialog::toText { "To:" };

namespace {

constexpr int printDialogWidth { 480 };
constexpr int printDialogHeight { 260 };
constexpr int printLabelWidth { 90 };
constexpr int printerRows { 4 };
constexpr int rangeListRows { 3 };
constexpr int pageEditWidth { 60 };

}  // namespace

UPrintDialog::Request::Request() = default;
UPrintDialog::Request::~Request() = default;

void UPrintDialog::fillDefaults(std::unique_ptr<DrawDevMode>& devMode, std::unique_ptr<DrawDevNames>& devNames) {
    if (!devMode) devMode = defaultDevMode();
    if (!devNames) devNames = defaultDevNames();
}

std::unique_ptr<DrawDevMode> UPrintDialog::defaultDevMode() {
    auto mode = std::make_unique<DrawDevMode>();
    mode->paperSize = DrawPaper::localeDefault();
    return mode;
}

std::unique_ptr<DrawDevNames> UPrintDialog::defaultDevNames() {
    auto names = std::make_unique<DrawDevNames>();
    names->output = defaultOutputPath();
    return names;
}

std::string UPrintDialog::defaultOutputPath() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    std::string folder = home && *home ? home : ".";
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "/" + defaultFileName + pdfExtension;
}

bool UPrintDialog::printDlg(Request* request) {
    if (!request) return false;
    if (request->flags & returnDefault) {
        request->devMode = defaultDevMode();
        request->devNames = defaultDevNames();
        return true;
    }
    fillDefaults(request->devMode, request->devNames);
    const bool confirmed = runOnce(new UPrintDialog(request));
    if (confirmed && (request->flags & returnDC))
        request->dc = DrawPdfContext::create(*request->devNames, *request->devMode);
    return confirmed;
}

UPrintDialog::UPrintDialog(Request* request)
    : UPrinterDialog(URect(0, 0, printDialogWidth, printDialogHeight), getTranslatedString(&titleText)),
      request(request) {
    const int m = margin();
    const int h = lineHeight();
    const int left = m + printLabelWidth;
    const int right = getWidth() - m;
    int y = m;

    printerNames.push_back(DrawDevNames::fileDevice);
    for (const std::string& queue : DrawPrintQueues::list()) printerNames.push_back(queue);
    int chosen = 0;
    if (!request->devNames->printsToFile()) {
        const auto found = std::find(printerNames.begin() + 1, printerNames.end(), request->devNames->device);
        if (found != printerNames.end()) chosen = static_cast<int>(found - printerNames.begin());
    }
    addLabel(URect(m, y, left, y + h), getTranslatedString(&printerText));
    printers = addList(URect(left, y, right, y + printerRows * h), printerNames, chosen);
    y += printerRows * h + m;

    addLabel(URect(m, y, left, y + h), getTranslatedString(&fileText));
    const std::string path = request->devNames->printsToFile() && !request->devNames->output.empty()
                                 ? request->devNames->output
                                 : defaultOutputPath();
    pathEdit = addEdit(URect(left, y, right, y + h), path.c_str());
    y += h + m;

    std::vector<std::string> rangeTexts { getTranslatedString(&allText) };
    rangeRows.push_back(Range::all);
    if (!(request->flags & noPageNums)) {
        rangeTexts.push_back(getTranslatedString(&pagesText));
        rangeRows.push_back(Range::pages);
    }
    if (!(request->flags & noSelection)) {
        rangeTexts.push_back(getTranslatedString(&selectionText));
        rangeRows.push_back(Range::selection);
    }
    addLabel(URect(m, y, left, y + h), getTranslatedString(&rangeText));
    const int listRight = (request->flags & noPageNums) ? right : right - 2 * (pageEditWidth + printLabelWidth / 2 + m);
    ranges = addList(URect(left, y, listRight, y + rangeListRows * h), rangeTexts, 0);
    if (!(request->flags & noPageNums)) {
        int x = listRight + m;
        addLabel(URect(x, y, x + printLabelWidth / 2, y + h), getTranslatedString(&fromText));
        x += printLabelWidth / 2;
        fromEdit = addEdit(URect(x, y, x + pageEditWidth, y + h), std::to_string(request->fromPage).c_str());
        x += pageEditWidth + m;
        addLabel(URect(x, y, x + printLabelWidth / 2, y + h), getTranslatedString(&toText));
        x += printLabelWidth / 2;
        toEdit = addEdit(URect(x, y, x + pageEditWidth, y + h), std::to_string(request->toPage).c_str());
    }
    printers->addDependent(this);
    ranges->addDependent(this);
    matchFields();
    setFocusView(printers);
}

UPrintDialog::~UPrintDialog() {
    if (printers) printers->removeDependent(this);
    if (ranges) ranges->removeDependent(this);
}

void UPrintDialog::update(CmObject* sender, FChangeMessage message) {
    if (sender && (sender == printers || sender == ranges)) {
        matchFields();
        return;
    }
    UPrinterDialog::update(sender, message);
}

void UPrintDialog::matchFields() {
    pathEdit->setEnabled(getChosenPrinter() == 0);
    const bool pages = rangeRows[static_cast<std::size_t>(chosenRow(ranges))] == Range::pages;
    if (fromEdit) fromEdit->setEnabled(pages);
    if (toEdit) toEdit->setEnabled(pages);
}

bool UPrintDialog::isOutputPathEnabled() const {
    return pathEdit->isEnabled();
}

bool UPrintDialog::arePageFieldsEnabled() const {
    return fromEdit && fromEdit->isEnabled() && toEdit->isEnabled();
}

int UPrintDialog::getPrinterCount() const {
    return static_cast<int>(printerNames.size());
}

void UPrintDialog::choosePrinter(int index) {
    chooseRow(printers, index);
    matchFields();
}

int UPrintDialog::getChosenPrinter() const {
    return chosenRow(printers);
}

void UPrintDialog::setOutputPath(const char* path) {
    setText(pathEdit, path);
}

std::string UPrintDialog::getOutputPath() const {
    return textOf(pathEdit);
}

bool UPrintDialog::offersSelection() const {
    return std::find(rangeRows.begin(), rangeRows.end(), Range::selection) != rangeRows.end();
}

void UPrintDialog::chooseRange(Range range) {
    const auto found = std::find(rangeRows.begin(), rangeRows.end(), range);
    if (found != rangeRows.end()) chooseRow(ranges, static_cast<int>(found - rangeRows.begin()));
    matchFields();
}

void UPrintDialog::chooseAll() {
    chooseRange(Range::all);
}

void UPrintDialog::choosePages(int from, int to) {
    if (!offersPageRange()) return;
    chooseRange(Range::pages);
    setText(fromEdit, std::to_string(from).c_str());
    setText(toEdit, std::to_string(to).c_str());
}

void UPrintDialog::chooseSelection() {
    chooseRange(Range::selection);
}

int UPrintDialog::pageNumberOf(UTextEdit* edit, int fallback) const {
    const std::string text = textOf(edit);
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return fallback;
    // A document without pages still gets a valid range to clamp to.
    return static_cast<int>(std::clamp<long>(number, request->minPage, std::max(request->minPage, request->maxPage)));
}

bool UPrintDialog::accept() {
    const int printer = getChosenPrinter();
    DrawDevNames names;
    if (printer == 0) {
        names.output = getOutputPath();
        // A PDF needs a file to go to.
        if (names.output.empty()) return false;
    } else {
        names.driver = DrawDevNames::queueDriver;
        names.device = printerNames[static_cast<std::size_t>(printer)];
        names.output = names.device;
    }
    *request->devNames = names;
    request->flags &= ~(pageNums | selection);
    const Range range = rangeRows[static_cast<std::size_t>(chosenRow(ranges))];
    if (range == Range::pages) {
        request->flags |= pageNums;
        int from = pageNumberOf(fromEdit, request->minPage);
        int to = pageNumberOf(toEdit, request->maxPage);
        if (from > to) std::swap(from, to);
        request->fromPage = from;
        request->toPage = to;
    }
    if (range == Range::selection) request->flags |= selection;
    return true;
}
