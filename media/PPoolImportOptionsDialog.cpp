#include "media/PPoolImportOptionsDialog.h"

#include "collect/FClass.h"
#include "gui/controls/UCheckBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "media/PImportOptions.h"

#include <string>

TARVEX_DEFINE_CLASS(PPoolImportOptionsDialog, UModalDialog, 0)

namespace {

constexpr const char* convertText { "Convert to Project:" };
constexpr const char* doNotAskText { "Do not Ask again" };
constexpr std::int32_t importDialogStyle { 1 };

int dialogRowHeight(const UScheme* scheme) {
    return scheme != nullptr ? scheme->getMetric(PPoolImportOptionsDialog::rowMetric) : 20;
}

int heightFor(const PImportOptions& options) {
    return (options.isBatch() ? PPoolImportOptionsDialog::batchRows : PPoolImportOptionsDialog::fileRows) * 20;
}

}  // namespace

PPoolImportOptionsDialog::PPoolImportOptionsDialog(const char* title, PImportOptions& options)
    : UModalDialog(URect(0, 0, width, heightFor(options)), importDialogStyle, title), options(&options) {
    const int row = dialogRowHeight(getScheme());
    addHelpButton(helpTopic);
    int line = 0;
    addBox(copyTag, line++, row, options.copyTitle(), options.isCopyEnabled(), options.getCopy());
    if (options.isBatch()) {
        addBox(rateTag, line++, row, options.rateTitle(), true, options.getRate());
    } else {
        addSubview(new ULabel(URect(10, 10 + line * row, width - 10, 10 + (line + 1) * row), convertText,
                              ULabel::alignLeft, 0));
        ++line;
        addBox(rateTag, line++, row, options.rateTitle(), options.isRateEnabled(), options.getRate());
        addBox(sizeTag, line++, row, options.sizeTitle(), options.isSizeEnabled(), options.getSize());
    }
    addBox(doNotAskTag, line + 1, row, doNotAskText, true, false);
    addOkCancelButtons(okTag, cancelTag, nullptr);
}

PPoolImportOptionsDialog::~PPoolImportOptionsDialog() = default;

UCheckBox* PPoolImportOptionsDialog::addBox(std::int32_t tag, int row, int rowHeight, const std::string& title,
                                            bool enabled, bool on) {
    const std::size_t index = static_cast<std::size_t>(tag - copyTag);
    values[index].reset(new UValue());
    values[index]->setValue(on ? 1 : 0);
    values[index]->setClient(this, tag);
    const URect frame(10, 10 + row * rowHeight, width - 10, 10 + (row + 1) * rowHeight);
    boxes[index] = new UCheckBox(frame, values[index].get(), title.c_str());
    boxes[index]->setFrame(frame, false);
    boxes[index]->setEnabled(enabled);
    addSubview(boxes[index]);
    return boxes[index];
}

UCheckBox* PPoolImportOptionsDialog::getBox(std::int32_t tag) const {
    return tag >= copyTag && tag <= doNotAskTag ? boxes[tag - copyTag] : nullptr;
}

// The question's rules may change other boxes: each value follows the question.
void PPoolImportOptionsDialog::showOptions() {
    const bool states[] = { options->getCopy(), options->getRate(), options->getSize() };
    for (std::size_t i = 0; i < 3; ++i) {
        if (!values[i] || values[i]->getValue() == (states[i] ? 1 : 0)) continue;
        values[i]->setNotifyEnabled(false);
        values[i]->setValue(states[i] ? 1 : 0);
        values[i]->setNotifyEnabled(true);
        if (boxes[i]) boxes[i]->invalidate();
    }
}

void PPoolImportOptionsDialog::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (value == nullptr || message != UValue::valueChanged) {
        UModalDialog::update(sender, message);
        return;
    }
    const bool on = value->getValue() != 0;
    switch (value->getTag()) {
    case copyTag: options->setCopy(on); break;
    case rateTag: options->setRate(on); break;
    case sizeTag: options->setSize(on); break;
    case doNotAskTag: options->setDoNotAskAgain(on); break;
    case okTag:
        options->accept();
        cancelled = false;
        close();
        return;
    case cancelTag: close(); return;
    default: UModalDialog::update(sender, message); return;
    }
    showOptions();
}
