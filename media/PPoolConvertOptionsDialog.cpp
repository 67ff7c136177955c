#include "media/PPoolConvertOptionsDialog.h"

#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/drawing/UScheme.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UValue.h"

#include <algorithm>
#include <iterator>
#include <string>

TARVEX_DEFINE_CLASS(PPoolConvertOptionsDialog, UModalDialog, 0)

namespace {

constexpr std::int32_t convertDialogStyle { 1 };
constexpr int rowCount { 7 };
constexpr int rowHeight { 24 };
constexpr int margin { 10 };
constexpr int labelWidth { 110 };

// The index of the value in the list, counting the "unchosen" item first.
template <class List, class Value>
int itemOf(const List& list, Value value) {
    const auto found = std::find(std::begin(list), std::end(list), value);
    return found == std::end(list) ? 0 : static_cast<int>(std::distance(std::begin(list), found)) + 1;
}

template <class List>
std::vector<std::string> itemsOf(const List& list, const char* format) {
    std::vector<std::string> items { PPoolConvertOptionsDialog::unchosenText };
    for (const auto value : list) {
        char text[32];
        std::snprintf(text, sizeof text, format, value);
        items.emplace_back(text);
    }
    return items;
}

}  // namespace

PPoolConvertOptionsDialog::PPoolConvertOptionsDialog()
    : UModalDialog(URect(0, 0, width, rowCount * rowHeight), convertDialogStyle, title) {
    addHelpButton(helpTopic);
    std::vector<std::string> formats;
    for (const FFileType* type : PConvertOptions::getFileTypes())
        formats.emplace_back(type->getDescriptionText().getChars());
    const int formatCount = static_cast<int>(formats.size());
    addMenu(fileFormatTag, 0, "File Format", formats,
            options.fileFormat >= 0 && options.fileFormat < formatCount ? options.fileFormat : 0);
    addMenu(sampleRateTag, 1, "Sample Rate", itemsOf(PConvertOptions::rates, "%.0f Hz"),
            itemOf(PConvertOptions::rates, options.sampleRate));
    addMenu(sampleWidthTag, 2, "Sample Width", itemsOf(PConvertOptions::widths, "%d Bit"),
            itemOf(PConvertOptions::widths, options.sampleWidth));
    addMenu(channelsTag, 3, "Channels", itemsOf(PConvertOptions::channelCounts, "%d"),
            itemOf(PConvertOptions::channelCounts, options.channels));
    const std::vector<std::string> replaceItems(std::begin(PConvertOptions::replaceTexts),
                                                std::end(PConvertOptions::replaceTexts));
    addMenu(optionsTag, 4, "Options", replaceItems,
            options.replaceOption >= 0 && options.replaceOption < 3 ? options.replaceOption : 0);
    addOkCancelButtons(okTag, cancelTag, nullptr);
}

PPoolConvertOptionsDialog::~PPoolConvertOptionsDialog() = default;

UOptionMenu* PPoolConvertOptionsDialog::addMenu(std::int32_t tag, int row, const char* label,
                                                const std::vector<std::string>& items, int chosen) {
    auto* menu = new UMenu(label);
    for (std::size_t i = 0; i < items.size(); ++i)
        menu->appendItem(items[i].c_str(), static_cast<std::int32_t>(i), nullptr);
    const URect frame(margin, margin + row * rowHeight, width - margin, margin + (row + 1) * rowHeight - 4);
    auto* control = new UOptionMenu(frame, UTextDisplay::framed, menu, label, labelWidth, false);
    const std::size_t index = static_cast<std::size_t>(tag - fileFormatTag);
    menus[index] = control;
    control->setTag(tag);
    if (UValue* value = control->getValueObject()) value->setValue(chosen);
    addSubview(control);
    return control;
}

UOptionMenu* PPoolConvertOptionsDialog::getMenu(std::int32_t tag) const {
    return tag >= fileFormatTag && tag <= optionsTag ? menus[tag - fileFormatTag] : nullptr;
}

// Item 0 of the rate, width and channel menus is "no choice".
void PPoolConvertOptionsDialog::takeChoices() {
    auto chosen = [this](std::int32_t tag) {
        UValue* value = getMenu(tag)->getValueObject();
        return value != nullptr ? value->getValue() : 0;
    };
    options.fileFormat = chosen(fileFormatTag);
    const int rate = chosen(sampleRateTag);
    options.sampleRate = rate > 0 ? PConvertOptions::rates[rate - 1] : PConvertOptions::unchosen;
    const int width = chosen(sampleWidthTag);
    options.sampleWidth = width > 0 ? PConvertOptions::widths[width - 1] : PConvertOptions::unchosen;
    const int channels = chosen(channelsTag);
    options.channels = channels > 0 ? PConvertOptions::channelCounts[channels - 1] : PConvertOptions::unchosen;
    options.replaceOption = chosen(optionsTag);
}

void PPoolConvertOptionsDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr || message != UValue::valueChanged) {
        UModalDialog::update(sender, message);
        return;
    }
    switch (value->getTag()) {
    case okTag:
        takeChoices();
        options.store();
        cancelled = false;
        close();
        return;
    case cancelTag: close(); return;
    default: UModalDialog::update(sender, message); return;
    }
}
