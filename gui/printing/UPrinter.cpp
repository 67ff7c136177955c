#include "gui/printing/UPrinter.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "gui/printing/UPageSetupDialog.h"
#include "gui/printing/UPrintDialog.h"
#include "gui/printing/UPrintRange.h"
#include "platform/draw/DrawDevMode.h"
#include "platform/draw/DrawDevNames.h"
#include "platform/draw/DrawPdfContext.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UPrinter, UPhysicalDrawDevice, 0)

namespace {

// The printer settings of the whole program.
struct Settings {
    std::unique_ptr<DrawDevMode> devMode;
    std::unique_ptr<DrawDevNames> devNames;
    URect margins { UPrinter::defaultMargin, UPrinter::defaultMargin, UPrinter::defaultMargin,
                    UPrinter::defaultMargin };
    bool defaultsEnabled { false };
};

Settings& settings() {
    static Settings shared;
    return shared;
}

template <class T>
std::unique_ptr<T> copyOf(const std::unique_ptr<T>& value) {
    return value ? std::make_unique<T>(*value) : nullptr;
}

constexpr std::uint32_t pageRangeMask { 0xFFFF };

void restoreSettings() {
    if (!settings().defaultsEnabled) return;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    FDefaults* section = pool ? pool->getSection(UPrinter::sectionName, 0) : nullptr;
    if (!section) return;
    if (const auto* margins = static_cast<const URect*>(section->getObject(UPrinter::marginsKey, "URect"))) {
        settings().margins = *margins;
    }
    std::int32_t orientation = 0;
    if (section->readInt(UPrinter::orientationKey, orientation) && (orientation != 0) != UPrinter::isLandscape()) {
        UPrinter::setLandscape(orientation != 0);
    }
}

void saveSettings() {
    if (!settings().defaultsEnabled) return;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    FDefaults* section = pool ? pool->getSection(UPrinter::sectionName, 0) : nullptr;
    if (!section) return;
    if (auto* margins = static_cast<URect*>(section->getObject(UPrinter::marginsKey, "URect"))) {
        *margins = settings().margins;
    } else {
        section->setObject(UPrinter::marginsKey, new URect(settings().margins));
    }
    section->setInt(UPrinter::orientationKey, UPrinter::isLandscape() ? 1 : 0);
}

bool registerWithDefaults() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return false;
    pool->addRestoreCallback(&restoreSettings);
    pool->addSaveCallback(&saveSettings);
    return true;
}

[[maybe_unused]] const bool registeredWithDefaults = registerWithDefaults();

// Hooks that need printing name this one as the one they follow.
bool startPrinting() {
    return true;
}

const FInitializer printingStart(&startPrinting, UPrinter::sectionName);
const FTerminator printingEnd(&UPrinter::releaseSettings, UPrinter::sectionName);

}  // namespace

UPrinter::UPrinter() = default;

// A document the caller did not end is dropped, not left half written.
UPrinter::~UPrinter() {
    restoreObjects();
    setHDC(nullptr);
    context.reset();
}

bool UPrinter::startJob(UPrintRange* range) {
    if (context && context->isInDocument()) return false;
    UPrintDialog::Request request;
    request.devMode = copyOf(settings().devMode);
    request.devNames = copyOf(settings().devNames);
    request.flags = UPrintDialog::returnDC | UPrintDialog::useDevModeCopiesAndCollate;
    if (range) {
        if (!(range->flags & UPrintRange::selectionFlag)) request.flags |= UPrintDialog::noSelection;
        if (range->flags & UPrintRange::pageRangeFlag) {
            const int pages = static_cast<int>(static_cast<std::uint32_t>(range->pageCount) & pageRangeMask);
            request.fromPage = request.minPage = 1;
            request.toPage = request.maxPage = pages;
        } else {
            request.flags |= UPrintDialog::noPageNums;
        }
    } else {
        request.flags |= UPrintDialog::noSelection | UPrintDialog::noPageNums;
    }
    if (!UPrintDialog::printDlg(&request)) return false;
    settings().devMode = std::move(request.devMode);
    settings().devNames = std::move(request.devNames);
    if (!request.dc) return false;
    restoreObjects();
    context = std::move(request.dc);
    setHDC(context.get());
    if (range) {
        range->flags = ((request.flags & UPrintDialog::pageNums) ? UPrintRange::pageRangeFlag : 0) |
                       ((request.flags & UPrintDialog::selection) ? UPrintRange::selectionFlag : 0);
        range->firstPage = request.fromPage;
        range->pageCount = request.toPage - request.fromPage + 1;
    }
    return context->startDoc(documentName) > 0;
}

bool UPrinter::endJob() {
    return context && context->endDoc();
}

bool UPrinter::startPage() {
    if (!context || !context->startPage()) return false;
    resetAttributes();
    return true;
}

bool UPrinter::endPage() {
    return context && context->endPage();
}

bool UPrinter::getMetric(int kind, float* x, float* y) {
    std::unique_ptr<DrawPdfContext> information;
    DrawPdfContext* asked = context.get();
    if (!asked) {
        information = createInfoContext();
        asked = information.get();
    }
    if (!asked) return false;
    using Cap = DrawPdfContext::Cap;
    auto cap = [asked](Cap which) { return static_cast<float>(asked->getDeviceCaps(which)); };
    switch (kind) {
    case printableDots:
        *x = cap(Cap::horzRes);
        *y = cap(Cap::vertRes);
        break;
    case printableMillimetres:
        *x = cap(Cap::horzSize);
        *y = cap(Cap::vertSize);
        break;
    case paperDots:
        *x = cap(Cap::physicalWidth);
        *y = cap(Cap::physicalHeight);
        break;
    case paperMillimetres:
        *x = cap(Cap::physicalWidth) * cap(Cap::horzSize) / cap(Cap::horzRes);
        *y = cap(Cap::physicalHeight) * cap(Cap::vertSize) / cap(Cap::vertRes);
        break;
    case offsetDots:
        *x = cap(Cap::physicalOffsetX);
        *y = cap(Cap::physicalOffsetY);
        break;
    case offsetMillimetres:
        *x = cap(Cap::physicalOffsetX) * cap(Cap::horzSize) / cap(Cap::horzRes);
        *y = cap(Cap::physicalOffsetY) * cap(Cap::vertSize) / cap(Cap::vertRes);
        break;
    default: break;
    }
    return true;
}

std::int32_t UPrinter::toThousandthsOfInch(std::int32_t hundredthsOfMm) {
    return static_cast<std::int32_t>(hundredthsOfMm * toInchFactor * 10 + 0.5);
}

std::int32_t UPrinter::toHundredthsOfMm(std::int32_t thousandthsOfInch) {
    return static_cast<std::int32_t>(thousandthsOfInch * toMillimetreFactor * 0.1 + 0.5);
}

bool UPrinter::pageSetup() {
    UPageSetupDialog::Request request;
    request.devMode = copyOf(settings().devMode);
    request.devNames = copyOf(settings().devNames);
    request.flags = UPageSetupDialog::marginsFlag;
    const URect& margins = settings().margins;
    if (!DrawPaper::localeMeasuresInInches()) {
        request.flags |= UPageSetupDialog::inHundredthsOfMillimeters;
        request.margins = margins;
    } else {
        request.flags |= UPageSetupDialog::inThousandthsOfInches;
        request.margins = URect(toThousandthsOfInch(margins.left), toThousandthsOfInch(margins.top),
                                toThousandthsOfInch(margins.right), toThousandthsOfInch(margins.bottom));
    }
    if (!UPageSetupDialog::pageSetupDlg(&request)) return false;
    settings().devMode = std::move(request.devMode);
    settings().devNames = std::move(request.devNames);
    URect chosen = request.margins;
    if (request.flags & UPageSetupDialog::inThousandthsOfInches) {
        chosen = URect(toHundredthsOfMm(chosen.left), toHundredthsOfMm(chosen.top), toHundredthsOfMm(chosen.right),
                       toHundredthsOfMm(chosen.bottom));
    }
    settings().margins = chosen;
    return true;
}

bool UPrinter::getMarginsInMillimetres(float leftTop[2], float rightBottom[2]) {
    const URect& margins = settings().margins;
    constexpr float hundredth { 0.01f };
    leftTop[0] = static_cast<float>(margins.left) * hundredth;
    leftTop[1] = static_cast<float>(margins.top) * hundredth;
    rightBottom[0] = static_cast<float>(margins.right) * hundredth;
    rightBottom[1] = static_cast<float>(margins.bottom) * hundredth;
    return true;
}

bool UPrinter::ensurePrinterSetup() {
    Settings& shared = settings();
    if (!shared.devMode || !shared.devNames) {
        UPrintDialog::Request request;
        request.flags = UPrintDialog::returnDefault;
        if (UPrintDialog::printDlg(&request)) {
            shared.devMode = std::move(request.devMode);
            shared.devNames = std::move(request.devNames);
        }
    }
    return shared.devMode && shared.devNames;
}

std::unique_ptr<DrawPdfContext> UPrinter::createInfoContext() {
    if (!ensurePrinterSetup()) return nullptr;
    return DrawPdfContext::createInformation(*settings().devMode);
}

bool UPrinter::setLandscape(bool landscape) {
    if (!ensurePrinterSetup()) return false;
    settings().devMode->orientation = landscape ? DrawDevMode::orientLandscape : DrawDevMode::orientPortrait;
    return true;
}

bool UPrinter::isLandscape() {
    return settings().devMode && settings().devMode->isLandscape();
}

bool UPrinter::enablePrinterDefaults() {
    settings().defaultsEnabled = true;
    return ensurePrinterSetup();
}

const URect& UPrinter::getMargins() {
    return settings().margins;
}

bool UPrinter::isDefaultsEnabled() {
    return settings().defaultsEnabled;
}

bool UPrinter::releaseSettings() {
    settings().devMode.reset();
    settings().devNames.reset();
    return true;
}

void UPrinter::resetSettings() {
    settings() = Settings();
}

int UPrinter::getDotLimit() const {
    if (!context) return 0;
    return std::max(context->getBounds().width(), context->getBounds().height());
}
