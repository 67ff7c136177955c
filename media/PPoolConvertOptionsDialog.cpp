#include "media/PPoolConvertOptionsDialog.h"

#include "collect/FClass.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UValue.h"
#include "media/PAudioFormatSelector.h"

#include <cmath>
#include <iterator>
#include <limits>

TARVEX_DEFINE_CLASS(PPoolConvertOptionsDialog, UModalDialog, 0)

namespace {

constexpr std::int32_t convertDialogStyle { 1 };
constexpr int rowHeight { 24 };
constexpr int margin { 10 };
constexpr int labelWidth { 110 };
constexpr int dialogHeight { margin + PAudioFormatSelector::frameHeight + 3 * rowHeight };

// A remembered rate that is not a float (or no rate) is "Keep".
float rememberedRate(double rate) {
    if (!std::isfinite(rate) || rate <= 0.0 || rate > std::numeric_limits<float>::max())
        return static_cast<float>(PConvertOptions::unchosen);
    return static_cast<float>(rate);
}

std::int16_t rememberedFormat(int index) {
    return index >= 0 && index <= std::numeric_limits<std::int16_t>::max() ? static_cast<std::int16_t>(index)
                                                                           : std::int16_t { -1 };
}

}  // namespace

PPoolConvertOptionsDialog::PPoolConvertOptionsDialog()
    : UModalDialog(URect(0, 0, width, dialogHeight), convertDialogStyle, title) {
    addHelpButton(helpTopic);
    selector = new PAudioFormatSelector(0, 0, options.channels, options.sampleWidth, rememberedRate(options.sampleRate),
                                        &PConvertOptions::getFileTypes(), rememberedFormat(options.fileFormat));
    addSubview(selector);
    for (std::int32_t tag : { fileFormatTag, sampleRateTag, sampleWidthTag, channelsTag })
        if (UOptionMenu* menu = getMenu(tag)) menu->setTag(tag);

    auto* menu = new UMenu("Options");
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(PConvertOptions::replaceTexts)); ++i)
        menu->appendItem(PConvertOptions::replaceTexts[i], i, nullptr);
    const int top = PAudioFormatSelector::frameHeight;
    const URect frame(margin, top, width - margin, top + rowHeight - 4);
    optionsMenu = new UOptionMenu(frame, UTextDisplay::framed, menu, "Options", labelWidth, false);
    optionsMenu->setTag(optionsTag);
    addSubview(optionsMenu);
    if (UValue* value = optionsMenu->getValueObject())
        value->setValue(options.replaceOption >= 0 && options.replaceOption < 3 ? options.replaceOption : 0);
    addOkCancelButtons(okTag, cancelTag, nullptr);
}

PPoolConvertOptionsDialog::~PPoolConvertOptionsDialog() = default;

UOptionMenu* PPoolConvertOptionsDialog::getMenu(std::int32_t tag) const {
    switch (tag) {
    case fileFormatTag: return selector->getFileFormatMenu();
    case sampleRateTag: return selector->getSampleRateMenu();
    case sampleWidthTag: return selector->getSampleWidthMenu();
    case channelsTag: return selector->getChannelsMenu();
    case optionsTag: return optionsMenu;
    default: return nullptr;
    }
}

void PPoolConvertOptionsDialog::takeChoices() {
    options.fileFormat = selector->getFileFormatIndex();
    options.sampleRate = selector->getSampleRate();
    options.sampleWidth = selector->getSampleWidth();
    options.channels = selector->getChannelCount();
    const UValue* value = optionsMenu->getValueObject();
    options.replaceOption = value != nullptr ? value->getValue() : 0;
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
