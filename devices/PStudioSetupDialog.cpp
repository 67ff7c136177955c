#include "devices/PStudioSetupDialog.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PDevice.h"
#include "devices/PStudio.h"
#include "gui/application/UController.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UHelpButton.h"
#include "gui/controls/UTextButton.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UStringList.h"
#include "gui/values/UValue.h"
#include "gui/views/UMultiPane.h"
#include "gui/windows/UAlert.h"
#include "program/PComponentRegistry.h"

#include <algorithm>
#include <cstdio>
#include <string>

TARVEX_DEFINE_CLASS(PStudioSetupDialog, UModalDialog, 0)

UTranslationRecord PStudioSetupDialog::titleText { "Device Setup" };
UTranslationRecord PStudioSetupDialog::devicesText { "Devices" };
UTranslationRecord PStudioSetupDialog::classesText { "Device Classes" };
UTranslationRecord PStudioSetupDialog::setupPaneText { "Setup" };
UTranslationRecord PStudioSetupDialog::addRemovePaneText { "Add/Remove" };
UTranslationRecord PStudioSetupDialog::applyText { "Apply" };
UTranslationRecord PStudioSetupDialog::resetText { "Reset" };
UTranslationRecord PStudioSetupDialog::addText { "Add" };
UTranslationRecord PStudioSetupDialog::removeText { "Remove" };
UTranslationRecord PStudioSetupDialog::resetAllText { "Reset All" };
UTranslationRecord PStudioSetupDialog::onlyOneText { "The Studio can only have one \"%s\"!" };

namespace {

constexpr std::uint32_t followAll { UView::AutosizeKeepLeft | UView::AutosizeKeepTop | UView::AutosizeFollowRight |
                                    UView::AutosizeFollowBottom };
constexpr std::uint32_t followDown { UView::AutosizeKeepLeft | UView::AutosizeKeepTop | UView::AutosizeFollowBottom };
constexpr std::uint32_t stayBottomLeft { UView::AutosizeKeepLeft | UView::AutosizeFollowBottom };
constexpr std::uint32_t stayBottomRight { UView::AutosizeFollowRight | UView::AutosizeFollowBottom };

int schemeMetric(const UWindow* window, int index) {
    const UScheme* scheme = window->getScheme();
    return scheme ? scheme->getMetric(index) : 0;
}

// Lets windows close while the dialog's modal loop runs, for the scope's duration.
class CloseDuringModal {
public:
    CloseDuringModal() : controller(UController::get()) {
        if (!controller) return;
        before = controller->isCloseDuringModalAllowed();
        controller->setCloseDuringModalAllowed(true);
    }
    CloseDuringModal(const CloseDuringModal&) = delete;
    CloseDuringModal& operator=(const CloseDuringModal&) = delete;
    ~CloseDuringModal() {
        if (controller) controller->setCloseDuringModalAllowed(before);
    }

private:
    UController* controller { nullptr };
    bool before { false };
};

// The panes tell the dialog when its "Setup" pane comes to the front, which is when a setup
// shown meanwhile may widen the dialog.
class SetupPanes : public UMultiPane {
public:
    SetupPanes(const URect& frame, PStudioSetupDialog* dialog) : UMultiPane(frame, false), dialog(dialog) { }
    void selectPane(int index) override {
        UMultiPane::selectPane(index);
        if (index == setupPane && dialog) dialog->fitSetupView();
    }

    static constexpr int setupPane { 0 };

private:
    PStudioSetupDialog* dialog { nullptr };
};

}  // namespace

PStudioSetupDialog::PStudioSetupDialog(PStudio* studio)
    : UModalDialog(URect(dialogLeft, dialogTop, dialogRight, dialogBottom), dialogStyle,
                   getTranslatedString(&titleText)),
      studio(studio) {
    if (studio) studio->addDependent(this);
    const int m = margin();
    const int buttonTop = getHeight() - m - schemeMetric(this, buttonHeightMetric);
    buildDeviceList(buttonTop - m);
    buildPanes(buttonTop - m);
    const int resetAllWidth = schemeMetric(this, buttonWidthMetric);
    addButton(this, URect(m, buttonTop, m + resetAllWidth, getHeight() - m), getTranslatedString(&resetAllText),
              resetAllTag)
        ->setAutosizeFlags(stayBottomLeft);
    addOkCancelButtons(okTag, cancelTag, nullptr);
    selectedClass = classIndices.empty() ? -1 : classIndices.front();
    selectLastDevice();
}

PStudioSetupDialog::~PStudioSetupDialog() {
    if (setupView) setupView->removeDependent(this);
    if (!studio) return;
    studio->removeDependent(this);
    studio->storeDeviceList();
}

int PStudioSetupDialog::margin() const {
    return schemeMetric(this, marginMetric);
}

void PStudioSetupDialog::buildDeviceList(int bottom) {
    const int m = margin();
    deviceList = new UStringList(URect(m, m, deviceListRight, bottom), 0, getTranslatedString(&devicesText));
    deviceList->setAutosizeFlags(followDown);
    deviceList->setClient(this, deviceListTag);
    addSubview(deviceList);
    refillDeviceList();
}

void PStudioSetupDialog::buildPanes(int bottom) {
    paneView = new SetupPanes(URect(paneLeft, margin(), getWidth() - margin(), bottom), this);
    paneView->setAutosizeFlags(followAll);
    addSubview(paneView);
    URect bounds;
    paneView->getBounds(bounds);
    paneView->addSubview(buildSetupPane(bounds));
    addRemovePane = buildAddRemovePane(bounds);
    paneView->addSubview(addRemovePane);
    paneView->selectPane(0);
}

UView* PStudioSetupDialog::buildSetupPane(const URect& bounds) {
    const int m = margin();
    const int buttonHeight = schemeMetric(this, buttonHeightMetric);
    const int buttonWidth = schemeMetric(this, buttonWidthMetric);
    auto* pane = new UView(bounds, getTranslatedString(&setupPaneText));
    pane->setAutosizeFlags(followAll);
    const int buttonTop = bounds.getHeight() - m - buttonHeight;
    setupArea = new UView(URect(0, 0, bounds.getWidth(), buttonTop - m), "");
    setupArea->setAutosizeFlags(followAll);
    pane->addSubview(setupArea);
    URect button(bounds.getWidth() - m - buttonWidth, buttonTop, bounds.getWidth() - m, buttonTop + buttonHeight);
    applyButton = addButton(pane, button, getTranslatedString(&applyText), applyTag);
    applyButton->setAutosizeFlags(stayBottomRight);
    applyButton->setEnabled(false);
    button.offset(-(buttonWidth + m), 0);
    addButton(pane, button, getTranslatedString(&resetText), resetTag)->setAutosizeFlags(stayBottomRight);
    if ((helpButton = addHelpButton(nullptr))) {
        // The dialog base places it at the dialog's bottom left, under the device list: it
        // belongs to the page it explains, beside that page's own buttons.
        removeSubview(helpButton);
        pane->addSubview(helpButton);
        helpButton->setFrame(URect(m, buttonTop, m + buttonWidth, buttonTop + buttonHeight), false);
        helpButton->setAutosizeFlags(stayBottomLeft);
        helpButton->setEnabled(false);
    }
    return pane;
}

UView* PStudioSetupDialog::buildAddRemovePane(const URect& bounds) {
    const int m = margin();
    const int buttonHeight = schemeMetric(this, buttonHeightMetric);
    const int buttonWidth = schemeMetric(this, buttonWidthMetric);
    auto* pane = new UView(bounds, getTranslatedString(&addRemovePaneText));
    pane->setAutosizeFlags(followAll);
    const int buttonTop = bounds.getHeight() - m - buttonHeight;
    classList =
        new UStringList(URect(m, m, bounds.getWidth() - m, buttonTop - m), 0, getTranslatedString(&classesText));
    classList->setAutosizeFlags(followAll);
    classList->setClient(this, classListTag);
    pane->addSubview(classList);
    fillClassList();
    URect button(m, buttonTop, m + buttonWidth, buttonTop + buttonHeight);
    addButton(pane, button, getTranslatedString(&addText), addTag)->setAutosizeFlags(stayBottomLeft);
    button.offset(buttonWidth + m, 0);
    addButton(pane, button, getTranslatedString(&removeText), removeTag)->setAutosizeFlags(stayBottomLeft);
    return pane;
}

UTextButton* PStudioSetupDialog::addButton(UView* parent, const URect& frame, const char* title, std::int32_t tag) {
    auto* button = new UTextButton(frame, 0, nullptr, title);
    button->setClient(this, tag);
    parent->addSubview(button);
    return button;
}

// A kind of one instance whose device the studio holds out of the device list (the clock
// generators, the metronome) could never be added, nor its device removed: it is not offered.
void PStudioSetupDialog::fillClassList() {
    const PComponentRegistry* registry = PComponentRegistry::get();
    if (!registry) return;
    constexpr int category = PComponentRegistry::studioDevices;
    for (int i = 0; i < registry->getCount(category); ++i) {
        const CmText& name = registry->getName(category, i);
        if (registry->getMaxInstances(category, i) == 1 && holdsUnlistedDevice(name)) continue;
        classIndices.push_back(i);
        classList->addString(name.getChars());
    }
}

bool PStudioSetupDialog::holdsUnlistedDevice(const CmText& name) const {
    for (int i = 0; studio && i < studio->getDeviceCount(); ++i)
        if ((studio->getDeviceFlags(i) & unlistedFlag) && studio->getDevice(i)->getNameText() == name) return true;
    return false;
}

void PStudioSetupDialog::refillDeviceList() {
    deviceList->removeAll();
    if (!studio) return;
    for (int i = 0; i < studio->getDeviceCount(); ++i) {
        if (studio->getDeviceFlags(i) & unlistedFlag) continue;
        deviceList->addString(studio->getDevice(i)->getNameText().getChars());
    }
}

// The row chosen at the last opening, or the last row when devices went since.
void PStudioSetupDialog::selectLastDevice() {
    const int count = deviceList->getCount();
    lastSelectedIndex = std::clamp(lastSelectedIndex, 0, std::max(count - 1, 0));
    if (count > 0) {
        deviceList->selectRow(lastSelectedIndex);
        showDeviceSetup(deviceAtRow(lastSelectedIndex));
    }
    dirty = false;
}

PDevice* PStudioSetupDialog::deviceAtRow(int row) const {
    const char* name = deviceList->getString(row);
    return studio && name ? studio->findDeviceByName(name) : nullptr;
}

void PStudioSetupDialog::forgetSetupView() {
    if (!setupView) return;
    UView* old = std::exchange(setupView, nullptr);
    old->removeDependent(this);
    setupArea->removeSubview(old);
    old->release();
}

void PStudioSetupDialog::showDeviceSetup(PDevice* device) {
    applyButton->setEnabled(false);
    dirty = false;
    forgetSetupView();
    selectedDevice = device;
    if (helpButton) helpButton->setEnabled(device != nullptr);
    if (!device) return;
    const std::string topic = std::string(helpTopicPrefix) + device->getClassName();
    if (auto* button = dynamic_cast<UHelpButton*>(helpButton))
        button->setTopic(topic.c_str());
    else
        setHelpTopic(topic.c_str());
    CmObject* made = device->openWindow(setupViewKind);
    setupView = dynamic_cast<UView*>(made);
    if (!setupView) {
        if (made) made->release();
        return;
    }
    const int m = margin();
    const URect frame = setupView->getFrame();
    setupView->setFrame(URect(m, m, m + frame.getWidth(), m + frame.getHeight()), false);
    setupArea->addSubview(setupView);
    fitSetupView();
    setupView->addDependent(this);
}

void PStudioSetupDialog::fitSetupView() {
    if (!setupView || !paneView || paneView->getCurrent() != SetupPanes::setupPane) return;
    const int m = margin();
    const URect frame = setupView->getFrame();
    growBy(frame.getWidth() + 2 * m - setupArea->getWidth(), frame.getHeight() + 2 * m - setupArea->getHeight());
}

// The panes follow the window's edges, so the window's growth reaches them.
void PStudioSetupDialog::growBy(int dx, int dy) {
    dx = std::max(dx, 0);
    dy = std::max(dy, 0);
    if (dx < 1 && dy < 1) return;
    UPoint size;
    getSize(size);
    setSize(UPoint(size.x + dx, size.y + dy));
}

void PStudioSetupDialog::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == setupView) {
        if (message == UView::viewDestroyed) {
            setupView = nullptr;
            return;
        }
        applyButton->setEnabled(true);
        dirty = true;
        return;
    }
    if (sender && sender == studio) return;
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged) return UModalDialog::update(sender, message);
    valueChanged(value->getTag(), value->getValue());
}

void PStudioSetupDialog::valueChanged(std::int32_t tag, int value) {
    switch (tag) {
    case okTag: return confirm();
    case cancelTag: close(); return;
    case resetAllTag: return resetAll();
    case applyTag: return applySetup();
    case resetTag: return resetDevice();
    case addTag: return addDevice();
    case removeTag: return removeDevices();
    case deviceListTag: return deviceChosen(value);
    case classListTag: return classChosen(value);
    default: return;
    }
}

void PStudioSetupDialog::confirm() {
    if (setupView && dirty) {
        FSharedHolder<FMessage> apply(new FMessage(applyMessage));
        setupView->handleMessage(apply.get());
    }
    close();
}

void PStudioSetupDialog::applySetup() {
    if (!setupView) return;
    FSharedHolder<FMessage> apply(new FMessage(applyMessage));
    setupView->handleMessage(apply.get());
    applyButton->setEnabled(false);
    dirty = false;
}

void PStudioSetupDialog::resetAll() {
    if (!studio) return;
    const CloseDuringModal allowed;
    studio->reactivateDevices();
}

void PStudioSetupDialog::resetDevice() {
    if (!selectedDevice) return;
    const CloseDuringModal allowed;
    selectedDevice->reactivate(0);
}

void PStudioSetupDialog::addDevice() {
    const PComponentRegistry* registry = PComponentRegistry::get();
    if (!registry || !studio || selectedClass < 0) return;
    constexpr int category = PComponentRegistry::studioDevices;
    const CmText& name = registry->getName(category, selectedClass);
    if (registry->getMaxInstances(category, selectedClass) == 1 && studio->findDeviceByName(name.getChars())) {
        const char* format = getTranslatedString(&onlyOneText);
        std::string text(std::snprintf(nullptr, 0, format, name.getChars()) + 1, '\0');
        std::snprintf(text.data(), text.size(), format, name.getChars());
        UAlert::show(text.c_str());
        return;
    }
    CmObject* made = registry->createByIndex(studio, category, selectedClass);
    if (auto* device = dynamic_cast<PDevice*>(made)) {
        studio->addDevice(device, 0);
        device->release();
    } else if (made) {
        made->release();
    }
    refillDeviceList();
}

// The list selects one row at a time; the row's device goes unless it is fixed.
void PStudioSetupDialog::removeDevices() {
    const int row = deviceList->getSelection();
    if (row < 0) return;
    lastSelectedIndex = row;
    forgetSetupView();
    if (PDevice* device = deviceAtRow(row)) studio->removeDevice(device);
    selectedDevice = nullptr;
    refillDeviceList();
    selectLastDevice();
}

void PStudioSetupDialog::deviceChosen(int row) {
    if (row < 0) return;
    lastSelectedIndex = row;
    PDevice* device = deviceAtRow(row);
    if (device && device == selectedDevice) return;
    showDeviceSetup(device);
}

void PStudioSetupDialog::classChosen(int row) {
    if (row >= 0 && row < static_cast<int>(classIndices.size())) selectedClass = classIndices[row];
}
