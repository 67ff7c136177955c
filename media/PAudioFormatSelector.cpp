#include "media/PAudioFormatSelector.h"

#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/layouts/UFormLayouter.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"

#include <cmath>
#include <iterator>
#include <string>

TARVEX_DEFINE_CLASS(PAudioFormatSelector, UView, 0)

namespace {

UTranslationRecord sampleRateLabel { "Sample Rate" };
UTranslationRecord sampleWidthLabel { "Sample Width" };
UTranslationRecord channelsLabel { "Channels" };
UTranslationRecord fileFormatLabel { "File Format" };
UTranslationRecord keepText { "Keep" };
UTranslationRecord width16Text { "16 Bit" };
UTranslationRecord width24Text { "24 Bit" };
UTranslationRecord width32Text { "32 Bit Float" };
UTranslationRecord monoText { "Mono" };
UTranslationRecord stereoText { "Stereo Interleaved" };

// Rate texts are the same in every language.
const char* const rateTexts[] { "8.000 kHz",  "11.025 kHz", "16.000 kHz", "22.050 kHz", "32.000 kHz",  "44.100 kHz",
                                "48.000 kHz", "64.000 kHz", "88.200 kHz", "96.000 kHz", "176.400 kHz", "192.000 kHz" };
static_assert(std::size(rateTexts) + 1 == std::size(PAudioFormatSelector::rates));

constexpr std::uint32_t keepTopFollowRight { UView::AutosizeKeepTop | UView::AutosizeFollowRight };

UMenu* newMenu(UTranslationRecord& label) {
    auto* menu = new UMenu(getTranslatedString(&label));
    menu->appendItem(getTranslatedString(&keepText), 0, nullptr);
    return menu;
}

// The menu turns an empty text into a separator; a file type without a
// description must stay a blank item that can be chosen.
void append(UMenu* menu, const char* text) {
    const bool blank = text == nullptr || *text == '\0';
    UMenuItem* item = menu->appendItem(blank ? " " : text, static_cast<std::int32_t>(menu->getItemCount()), nullptr);
    if (blank && item) item->setText("");
}

}  // namespace

PAudioFormatSelector::PAudioFormatSelector()
    : PAudioFormatSelector(0, 0, 2, 16, 44100.0f, nullptr, static_cast<std::int16_t>(keep)) {
}

PAudioFormatSelector::PAudioFormatSelector(int left, int top, int channelCount, int sampleWidth, float sampleRate,
                                           const std::vector<const FFileType*>* types, std::int16_t fileFormatIndex)
    : UView(URect(left, top, left + frameWidth, top + frameHeight), nullptr) {
    UFormLayouter layout(this);
    auto addRow = [this, &layout](UMenu* menu, UTranslationRecord& label, int item) {
        URect rect;
        layout.nextRect(menuWidth, rect);
        auto* control = new UOptionMenu(rect, menuDisplayFlags, menu, getTranslatedString(&label), labelWidth, false);
        addSubview(control);
        if (UValue* value = control->getValueObject()) value->setValue(item);
        control->setAutosizeFlags(keepTopFollowRight);
        layout.newLine();
        return control;
    };

    UMenu* rateMenu = newMenu(sampleRateLabel);
    for (const char* text : rateTexts) append(rateMenu, text);
    sampleRateMenu = addRow(rateMenu, sampleRateLabel, selectSampleRate(sampleRate));

    UMenu* widthMenu = newMenu(sampleWidthLabel);
    for (UTranslationRecord* text : { &width16Text, &width24Text, &width32Text })
        append(widthMenu, getTranslatedString(text));
    const int widthItem = sampleWidth == 16 ? 1 : sampleWidth == 24 ? 2 : sampleWidth == 32 ? 3 : 0;
    sampleWidthMenu = addRow(widthMenu, sampleWidthLabel, widthItem);

    UMenu* channelMenu = newMenu(channelsLabel);
    append(channelMenu, getTranslatedString(&monoText));
    append(channelMenu, getTranslatedString(&stereoText));
    // Counts past stereo have no item; they are taken as stereo rather than left unselected.
    const int channelItem = channelCount <= 0 ? 0 : channelCount == 1 ? 1 : 2;
    channelsMenu = addRow(channelMenu, channelsLabel, channelItem);

    if (types == nullptr || types->empty()) return;
    fileTypes = *types;
    UMenu* formatMenu = newMenu(fileFormatLabel);
    for (const FFileType* type : fileTypes) append(formatMenu, type ? type->getDescriptionText().getChars() : "");
    const int formatItem =
        fileFormatIndex >= 0 && fileFormatIndex < static_cast<int>(fileTypes.size()) ? fileFormatIndex + 1 : 0;
    fileFormatMenu = addRow(formatMenu, fileFormatLabel, formatItem);
}

// The file types belong to the caller; the menus go with the view tree.
PAudioFormatSelector::~PAudioFormatSelector() {
    fileTypes.clear();
}

int PAudioFormatSelector::selectSampleRate(float sampleRate) {
    if (!std::isfinite(sampleRate)) return defaultRateItem;
    const double whole = std::trunc(static_cast<double>(sampleRate));
    if (whole == keep) return 0;
    for (std::size_t item = 1; item < std::size(rates); ++item)
        if (whole == static_cast<double>(rates[item])) return static_cast<int>(item);
    return defaultRateItem;
}

int PAudioFormatSelector::chosenItem(const UOptionMenu* menu) {
    const UValue* value = menu ? menu->getValueObject() : nullptr;
    return value ? value->getValue() : 0;
}

float PAudioFormatSelector::getSampleRate() const {
    const int item = chosenItem(sampleRateMenu);
    return item > 0 && item < static_cast<int>(std::size(rates)) ? rates[item] : rates[0];
}

int PAudioFormatSelector::getSampleWidth() const {
    switch (chosenItem(sampleWidthMenu)) {
    case 0: return keep;
    case 2: return 24;
    case 3: return 32;
    default: return 16;
    }
}

int PAudioFormatSelector::getChannelCount() const {
    const int item = chosenItem(channelsMenu);
    return item == 0 ? keep : item == 1 ? 1 : 2;
}

const FFileType* PAudioFormatSelector::getFileType() const {
    const int index = getFileFormatIndex();
    return index >= 0 && index < static_cast<int>(fileTypes.size()) ? fileTypes[static_cast<std::size_t>(index)]
                                                                    : nullptr;
}

int PAudioFormatSelector::getFileFormatIndex() const {
    return fileFormatMenu ? chosenItem(fileFormatMenu) - 1 : keep;
}

bool PAudioFormatSelector::hasChanges() const {
    return isChannelCountChanged() || isSampleWidthChanged() || isSampleRateChanged() || getFileType() != nullptr;
}
