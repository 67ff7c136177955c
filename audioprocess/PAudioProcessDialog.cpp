#include "audioprocess/PAudioProcessDialog.h"

#include "audio/PAudioClip.h"
#include "audioprocess/PAudioProcess.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/PAudioWork.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/application/UController.h"
#include "gui/application/UOnlineHelp.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/USlider.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/USchemeOrDefault.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UFrame.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

TARVEX_DEFINE_CLASS(PAudioProcessDialog, UModalDialog, 0)

namespace {

constexpr std::int32_t dialogStyle { 1 };
constexpr int margin { 8 };
constexpr int rowHeight { 24 };
constexpr int buttonHeight { 24 };
constexpr int buttonWidth { 80 };
constexpr int switchWidth { 20 };
constexpr int sliderWidth { 140 };
// The widest option row's label ("Post-CrossFade ms") sets every row's value box width.
const char* const widestRowLabel { "Post-CrossFade ms" };
constexpr int panelGap { 4 };
constexpr int firstRowTag { PAudioProcessDialog::wetTag };
bool expandedState { false };

// The help button the dialog base places at the row's left takes the first slot.
int firstButtonSlot() {
    return UOnlineHelp::isAvailable() ? 1 : 0;
}

int buttonRowWidth(int buttons) {
    return buttons * buttonWidth + (buttons + 1) * margin;
}

// A value box's field, the gap and its label beside it.
int valueBoxWidth() {
    const UFont& font = currentSchemeOrDefault().getFont(UTextDisplay::titleFontIndex);
    return PAudioProcessDialog::labelWidth + UTextDisplay::titleGap + measureTextWidth(font, widestRowLabel) + 2;
}

int optionRowWidth() {
    return margin + switchWidth + sliderWidth + margin + valueBoxWidth() + margin;
}

int percentOf(float coefficient) {
    return static_cast<int>(coefficient * 100.0f);
}

UValue* switchValue(std::int32_t tag, bool on, CmObject* client) {
    auto* value = new UIntValue(0, 1);
    value->setValue(on ? 1 : 0);
    value->setClient(client, tag);
    return value;
}

}  // namespace

bool PAudioProcessDialog::rememberedExpanded() {
    return expandedState;
}

void PAudioProcessDialog::setRememberedExpanded(bool on) {
    expandedState = on;
}

PAudioProcessDialog::PAudioProcessDialog(UView* view, PAudioWork* work, bool* result, bool noPreview)
    : UModalDialog(URect(0, 0, buttonRowWidth(4), 100), dialogStyle, ""), view(view), work(work), result(result) {
    expanded = view && view->isKindOf("ZSPFXEditorView") ? false : expandedState;
    const int viewWidth = view ? view->getWidth() : 0;
    const int viewHeight = view ? view->getHeight() : 0;
    PAudioProcess* options = process();
    const bool offersOptions = options && options->getFlags() != 0;
    const int buttons = firstButtonSlot() + (offersOptions ? 1 : 0) + (options ? 1 : 0) + 2;
    int width = std::max(viewWidth + 2 * margin, buttonRowWidth(buttons));
    if (offersOptions) width = std::max(width, optionRowWidth());
    const int lines = PAudioProcess::getNewVersionFlag() ? rowHeight : 0;
    mainFrame = new UFrame(URect(0, 0, width, viewHeight + 2 * margin + lines), 0, nullptr);
    if (view) {
        view->setFrame(URect(margin, margin, margin + viewWidth, margin + viewHeight), false);
        mainFrame->addSubview(view);
    }
    if (bool* flag = PAudioProcess::getNewVersionFlag()) {
        const int top = viewHeight + 2 * margin;
        const FSharedHolder<UValue> value(switchValue(newVersionTag, *flag, this));
        mainFrame->addSubview(
            new UCheckBox(URect(margin, top, width - margin, top + rowHeight - 4), value.get(), newVersionText));
    }
    addSubview(mainFrame);
    if (offersOptions) buildOptionPanel(options, mainFrame->getHeight(), width);
    buildButtons(noPreview);
    if (work) addHelpButton((std::string(helpPrefix) + work->getClassName()).c_str());
    if (options) options->setValueTest([this] { return sendValueTest() != -1; });
    if (previewButton) {
        if (UController* controller = UController::get()) controller->addIdleTask(this);
        idleRegistered = true;
    }
    layOut();
}

PAudioProcessDialog::~PAudioProcessDialog() {
    PAudioRunState::cancelRequested = true;
    if (PAudioProcess* options = process()) {
        options->waitForPreview(-1);
        options->setValueTest(nullptr);
    }
    PAudioRunState::processingActive = false;
    PAudioRunState::previewRunning = false;
    PAudioRunState::passRestart = false;
    if (idleRegistered)
        if (UController* controller = UController::get()) controller->removeIdleTask(this);
}

PAudioProcess* PAudioProcessDialog::process() const {
    return work && work->isKindOf("PAudioProcess") ? static_cast<PAudioProcess*>(work) : nullptr;
}

// ---- Building -------------------------------------------------------------------------------

void PAudioProcessDialog::buildOptionPanel(PAudioProcess* options, int top, int width) {
    optionPanel = new UFrame(URect(0, top, width, top), 0, nullptr);
    float wet = 1.0f;
    float dry = 0.0f;
    options->getMix(wet, dry);
    int row = 0;
    if (options->offers(PAudioProcess::mixOption)) {
        const bool linked = options->offers(PAudioProcess::linkedMixOption);
        row = addRow(optionPanel, row, 0, wetTag, linked ? "Dry/Wet mix" : "Wet mix", percentOf(wet), 100, "%", false,
                     width);
        if (!linked) row = addRow(optionPanel, row, 0, dryTag, "Dry mix", percentOf(dry), 100, "%", false, width);
    }
    if (options->offers(PAudioProcess::tailOption))
        row = addRow(optionPanel, row, tailSwitchTag, tailTag, "Tail", options->getTailLength(), maxLength, "ms",
                     options->isTailEnabled(), width);
    if (options->offers(PAudioProcess::crossfadeOption)) {
        row = addRow(optionPanel, row, preSwitchTag, preTag, "Pre-CrossFade", options->getPreCrossfadeLength(),
                     maxLength, "ms", options->isPreCrossfadeEnabled(), width);
        row = addRow(optionPanel, row, postSwitchTag, postTag, "Post-CrossFade", options->getPostCrossfadeLength(),
                     maxLength, "ms", options->isPostCrossfadeEnabled(), width);
    }
    optionPanel->setFrame(URect(0, top, width, top + row * rowHeight + margin), false);
    addSubview(optionPanel);
}

int PAudioProcessDialog::addRow(UFrame* panel, int row, std::int32_t switchTag, std::int32_t tag, const char* name,
                                int value, int maximum, const char* unit, bool switchOn, int width) {
    const int top = margin + row * rowHeight;
    const int bottom = top + rowHeight - 4;
    int left = margin;
    if (switchTag != 0) {
        const FSharedHolder<UValue> state(switchValue(switchTag, switchOn, this));
        panel->addSubview(new UCheckBox(URect(left, top, left + switchWidth, bottom), state.get(), ""));
    }
    left += switchWidth;
    const FSharedHolder<UIntValue> held(new UIntValue(0, maximum));
    UIntValue* rowValue = held.get();
    rowValue->setValue(value);
    rowValue->setClient(this, tag);
    rowValues[tag - firstRowTag] = rowValue;
    auto* slider = new USlider(URect(left, top, left + sliderWidth, bottom), 0, rowValue);
    slider->setDefaultValue(tag == wetTag ? 100 : 0);
    panel->addSubview(slider);
    const std::string label = std::string(name) + " " + unit;
    const int boxWidth = valueBoxWidth();
    const int boxLeft = std::min(left + sliderWidth + margin, width - boxWidth - margin);
    panel->addSubview(
        new UValueBox(URect(boxLeft, top, boxLeft + boxWidth, bottom), 0, rowValue, label.c_str(), labelWidth));
    return row + 1;
}

void PAudioProcessDialog::buildButtons(bool noPreview) {
    // Placed at the top; layOut moves them under the panels.
    const int top = 0;
    auto button = [this, top](int slot, std::int32_t tag, const char* title) {
        const int left = margin + slot * (buttonWidth + margin);
        const FSharedHolder<UValue> value(new UValue());
        value->setClient(this, tag);
        auto* made = new UTextButton(URect(left, top, left + buttonWidth, top + buttonHeight), 0, value.get(), title);
        addSubview(made);
        return made;
    };
    int slot = firstButtonSlot();
    if (optionPanel) moreButton = button(slot++, moreTag, expanded ? lessText : moreText);
    if (process()) {
        previewButton = button(slot++, previewTag, previewText);
        previewButton->setEnabled(!noPreview && work->isPreviewEnabled());
        // A disabled preview is forgotten: nothing follows it afterwards.
        if (noPreview) previewButton = nullptr;
    }
    setDefaultButton(button(slot++, processTag, processText));
    button(slot, cancelTag, cancelText);
}

// Frames, not client areas: a frame's border lies inside its frame, and the dialog holds the
// frames whole.
void PAudioProcessDialog::layOut() {
    const int width = mainFrame->getFrame().getWidth();
    int height = mainFrame->getFrame().getHeight();
    // A collapsed panel stays with the dialog, hidden.
    if (optionPanel && expanded) {
        const int panelHeight = optionPanel->getFrame().getHeight();
        optionPanel->setFrame(URect(0, height, width, height + panelHeight), false);
        optionPanel->show();
        height += panelHeight + panelGap;
    } else if (optionPanel) {
        optionPanel->hide();
    }
    // Sized first: the help button follows the dialog's bottom by itself, and would move twice.
    setSize(UPoint(std::max(width, buttonRowWidth(4)), height + 2 * margin + buttonHeight));
    for (UView* sub = getFirstSubview(); sub; sub = getNextSubview(sub)) {
        auto* button = dynamic_cast<UTextButton*>(sub);
        if (button == nullptr) continue;
        URect frame(sub->getFrame());
        sub->setFrame(URect(frame.left, height + margin, frame.right, height + margin + buttonHeight), false);
    }
}

UIntValue* PAudioProcessDialog::getRowValue(std::int32_t tag) const {
    return tag >= wetTag && tag <= postTag ? rowValues[tag - firstRowTag] : nullptr;
}

void PAudioProcessDialog::setRowValue(std::int32_t tag, int value) {
    if (UIntValue* row = getRowValue(tag)) row->setValue(value);
}
