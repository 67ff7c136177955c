#include "gui/printing/UPageSetupDialog.h"

#include "collect/FClass.h"
#include "gui/controls/UTextEdit.h"
#include "gui/grid/UMatrixView.h"
#include "gui/printing/UPrintDialog.h"
#include "gui/windows/UAlert.h"
#include "platform/draw/DrawDevMode.h"
#include "platform/draw/DrawDevNames.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

TARVEX_DEFINE_CLASS_NO_FACTORY(UPageSetupDialog, UPrinterDialog, 0)

UTranslationRecord UPageSetupDialog::titleText { "Page Setup" };
UTranslationRecord UPageSetupDialog::paperText { "Paper:" };
UTranslationRecord UPageSetupDialog::orientationText { "Orientation:" };
UTranslationRecord UPageSetupDialog::portraitText { "Portrait" };
UTranslationRecord UPageSetupDialog::landscapeText { "Landscape" };
UTranslationRecord UPageSetupDialog::noRoomText { "The margins leave no room on the paper." };
UTranslationRecord UPageSetupDialog::millimetreMarginTexts[4] {
    { "Left (mm):" }, { "Top (mm):" }, { "Right (mm):" }, { "Bottom (mm):" }
};
UTranslationRecord UPageSetupDialog::inchMarginTexts[4] {
    { "Left (in):" }, { "Top (in):" }, { "Right (in):" }, { "Bottom (in):" }
};

namespace {

constexpr int dialogWidth { 440 };
constexpr int dialogHeight { 290 };
constexpr int labelWidth { 100 };
constexpr int paperRows { 5 };
constexpr int marginEditWidth { 80 };
// Units per millimetre and per inch shown.
constexpr double hundredthsPerMillimetre { 100.0 };
constexpr double thousandthsPerInch { 1000.0 };
// Paper sizes are kept in tenths of a millimetre.
constexpr double tenthsPerMillimetre { 10.0 };
constexpr double millimetresPerInch { 25.4 };

}  // namespace

UPageSetupDialog::Request::Request() = default;
UPageSetupDialog::Request::~Request() = default;

bool UPageSetupDialog::pageSetupDlg(Request* request) {
    if (!request) return false;
    UPrintDialog::fillDefaults(request->devMode, request->devNames);
    return runOnce(new UPageSetupDialog(request));
}

UPageSetupDialog::UPageSetupDialog(Request* request)
    : UPrinterDialog(URect(0, 0, dialogWidth, dialogHeight), getTranslatedString(&titleText)), request(request) {
    const int m = margin();
    const int h = lineHeight();
    const int left = m + labelWidth;
    const int right = getWidth() - m;
    int y = m;

    std::vector<std::string> paperNames;
    int chosen = 0;
    for (int i = 0; i < DrawPaper::getCount(); ++i) {
        paperNames.push_back(DrawPaper::get(i).name);
        if (DrawPaper::get(i).code == request->devMode->paperSize) chosen = i;
    }
    addLabel(URect(m, y, left, y + h), getTranslatedString(&paperText));
    papers = addList(URect(left, y, right, y + paperRows * h), paperNames, chosen);
    y += paperRows * h + m;

    addLabel(URect(m, y, left, y + h), getTranslatedString(&orientationText));
    orientations = addList(URect(left, y, right, y + 2 * h),
                           { getTranslatedString(&portraitText), getTranslatedString(&landscapeText) },
                           request->devMode->isLandscape() ? 1 : 0);
    y += 2 * h + m;

    UTranslationRecord* labels = inInches() ? inchMarginTexts : millimetreMarginTexts;
    const int values[4] { request->margins.left, request->margins.top, request->margins.right,
                          request->margins.bottom };
    for (int i = 0; i < 4; ++i) {
        // Two fields a row: left and top, then right and bottom.
        const int x = m + (i % 2) * (labelWidth + marginEditWidth + 2 * m);
        const int row = y + (i / 2) * (h + m);
        addLabel(URect(x, row, x + labelWidth, row + h), getTranslatedString(&labels[i]));
        marginEdits[i] = addEdit(URect(x + labelWidth, row, x + labelWidth + marginEditWidth, row + h),
                                 formatted(values[i]).c_str());
    }
    setFocusView(papers);
}

std::string UPageSetupDialog::formatted(int units) const {
    char text[32];
    if (inInches()) {
        std::snprintf(text, sizeof text, "%.3f", units / thousandthsPerInch);
    } else {
        std::snprintf(text, sizeof text, "%.2f", units / hundredthsPerMillimetre);
    }
    return text;
}

bool UPageSetupDialog::unitsOf(const std::string& text, int* units) const {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || std::fabs(value) > 1e6) return false;
    *units = static_cast<int>(std::lround(value * (inInches() ? thousandthsPerInch : hundredthsPerMillimetre)));
    return true;
}

void UPageSetupDialog::choosePaper(std::int16_t code) {
    for (int i = 0; i < DrawPaper::getCount(); ++i) {
        if (DrawPaper::get(i).code == code) chooseRow(papers, i);
    }
}

std::int16_t UPageSetupDialog::getChosenPaper() const {
    return DrawPaper::get(chosenRow(papers)).code;
}

void UPageSetupDialog::chooseLandscape(bool landscape) {
    chooseRow(orientations, landscape ? 1 : 0);
}

bool UPageSetupDialog::isLandscapeChosen() const {
    return chosenRow(orientations) == 1;
}

void UPageSetupDialog::setMargins(const URect& margins) {
    const int values[4] { margins.left, margins.top, margins.right, margins.bottom };
    for (int i = 0; i < 4; ++i) setText(marginEdits[i], formatted(values[i]).c_str());
}

URect UPageSetupDialog::getShownMargins() const {
    int values[4] {};
    for (int i = 0; i < 4; ++i) {
        if (!unitsOf(textOf(marginEdits[i]), &values[i])) values[i] = 0;
    }
    return URect(values[0], values[1], values[2], values[3]);
}

bool UPageSetupDialog::accept() {
    const int old[4] { request->margins.left, request->margins.top, request->margins.right, request->margins.bottom };
    int values[4] {};
    for (int i = 0; i < 4; ++i) {
        // A field without a number keeps its margin; none is negative.
        if (!unitsOf(textOf(marginEdits[i]), &values[i])) values[i] = old[i];
        if (values[i] < 0) values[i] = 0;
    }
    const bool landscape = isLandscapeChosen();
    const DrawPaper& paper = *DrawPaper::find(getChosenPaper());
    const double unitsPerTenth = inInches() ? thousandthsPerInch / (millimetresPerInch * tenthsPerMillimetre)
                                            : hundredthsPerMillimetre / tenthsPerMillimetre;
    const double width = (landscape ? paper.height : paper.width) * unitsPerTenth;
    const double height = (landscape ? paper.width : paper.height) * unitsPerTenth;
    if (values[0] + values[2] >= width || values[1] + values[3] >= height) {
        UAlert::show(getTranslatedString(&noRoomText));
        return false;
    }
    request->devMode->paperSize = paper.code;
    request->devMode->orientation = landscape ? DrawDevMode::orientLandscape : DrawDevMode::orientPortrait;
    request->margins = URect(values[0], values[1], values[2], values[3]);
    return true;
}
