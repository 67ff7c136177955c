#include "audioprocess/analysis/PSpectrogramDisplayView.h"

#include "audioprocess/analysis/MSpectroView.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"

#include <cstdio>

TARVEX_DEFINE_CLASS(PSpectrogramDisplayView, UView, 0)

namespace {

UTranslationRecord colorModeTitle { "Color Mode" };
UTranslationRecord colorsTitle { "Number of Colors" };
UTranslationRecord timeResolutionTitle { "Time Res." };
UTranslationRecord frequencyResolutionTitle { "Freq Res." };
constexpr std::uint32_t followAllEdges { 0xF00 };

std::string spectrogramResolutionText(const char* pattern, UTranslationRecord* title, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, getTranslatedString(title), value);
    return text;
}

}  // namespace

PSpectrogramDisplayView::PSpectrogramDisplayView() = default;

PSpectrogramDisplayView::PSpectrogramDisplayView(const URect& frame, int binCount, double frequencyResolution,
                                                 double timeResolution)
    : UView(frame, nullptr) {
    setAutosizeFlags(followAllEdges);
    const UScheme* scheme = getScheme();
    const int e = scheme ? scheme->getMetric(0) : 8;
    const int f = scheme ? scheme->getMetric(3) : 20;
    const int width = getWidth();
    const int height = getHeight();
    // Two rows under the picture: the colour controls, then the resolutions side by side.
    const int controlsTop = height - e - 2 * f;
    const int resolutionsTop = height - e - f;
    auto* box = new UFrame(URect(e, e, width - e, controlsTop - e), 2, nullptr);
    box->setAutosizeFlags(followAllEdges);
    addSubview(box);
    const URect& inside = box->getClientRect();
    picture = new MSpectroView(URect(0, 0, inside.getWidth(), inside.getHeight()), 0, binCount, frequencyResolution,
                               timeResolution, 10, false);
    box->addSubview(picture);

    colorMode.reset(new UIntValue(0, 1));
    colorMode->setTag(colorModeTag);
    colorMode->addDependent(this);
    colors.reset(new UIntValue(1, 10));
    colors->setValue(10);
    colors->setTag(colorsTag);
    colors->addDependent(this);
    auto* modeBox = new UCheckBox(URect(e, controlsTop, e + 120, controlsTop + f), colorMode.get(),
                                  getTranslatedString(&colorModeTitle));
    auto* colorsBox = new UValueBox(URect(e + 120, controlsTop, e + 235, controlsTop + f), 0, colors.get(),
                                    getTranslatedString(&colorsTitle), 30);
    auto* timeText =
        new ULabel(URect(e, resolutionsTop, e + 160, resolutionsTop + f),
                   spectrogramResolutionText("%s: %.2f ms", &timeResolutionTitle, timeResolution).c_str(), 0x1, 0);
    auto* frequencyText = new ULabel(
        URect(e + 165, resolutionsTop, e + 325, resolutionsTop + f),
        spectrogramResolutionText("%s: %.1f Hz", &frequencyResolutionTitle, frequencyResolution).c_str(), 0x1, 0);
    for (UView* control : std::initializer_list<UView*> { modeBox, colorsBox, timeText, frequencyText }) {
        control->setAutosizeFlags(AutosizeFollowBottom);
        addSubview(control);
    }
}

PSpectrogramDisplayView::~PSpectrogramDisplayView() {
    if (colors) colors->removeDependent(this);
    if (colorMode) colorMode->removeDependent(this);
}

bool PSpectrogramDisplayView::addColumn(int, const float* values, int count) {
    return picture && picture->addColumn(values, count);
}

void PSpectrogramDisplayView::finish() {
    if (picture && static_cast<int>(picture->getColumnCount()) >= picture->plotWidth()) picture->invalidate();
}

void PSpectrogramDisplayView::update(CmObject* sender, FChangeMessage message) {
    if (picture && sender == colors.get()) {
        picture->setNumberOfColors(colors->getValue());
        return;
    }
    if (picture && sender == colorMode.get()) {
        picture->setColorMode(colorMode->getValue() != 0);
        return;
    }
    UView::update(sender, message);
}
