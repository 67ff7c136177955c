#include "zspmixer/ZSPSetupView.h"

#include "collect/CmString.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "devices/PStudio.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "gui/windows/UAlert.h"
#include "transport/TGTransport.h"
#include "zspdll/VE.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPExpertOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

TARVEX_DEFINE_CLASS(ZSPSetupView, UView, 0)

UTranslationRecord ZSPSetupView::switchQuestion { "Do you want to switch the QORN driver?" };
UTranslationRecord ZSPSetupView::switchButton { "Switch" };
UTranslationRecord ZSPSetupView::keepButton { "Keep" };

namespace {

UTranslationRecord bufferCountText { "Number of Disk Buffers" };
UTranslationRecord bufferSizeText { "Disk Buffer Size" };
UTranslationRecord driverText { "QORN Driver" };
UTranslationRecord clockSourceText { "Clock Source" };
UTranslationRecord controlPanelText { "Control Panel" };
UTranslationRecord releaseText { "Release QORN Driver in Background" };
UTranslationRecord directMonitorText { "Direct Monitoring" };
UTranslationRecord expertText { "Expert..." };
UTranslationRecord kilobyteText { "KB" };

constexpr const char* section { ZSPDeck::deviceName };
constexpr int margin { 8 };
constexpr int rowHeight { 20 };
constexpr int rowStep { 26 };
constexpr int labelWidth { 150 };
constexpr int buttonWidth { 110 };
constexpr std::uint16_t fieldFlags { UTextDisplay::framed | UTextDisplay::titleLeft };

URect rowFrame(int row, int left = margin, int right = ZSPSetupView::viewWidth - margin) {
    const int top = margin + row * rowStep;
    return URect(left, top, right, top + rowHeight);
}

std::int32_t storedInt(const char* key, std::int32_t fallback) {
    std::int32_t value = fallback;
    const PStudio* studio = PStudio::get();
    return studio && studio->readIntSetting(section, key, value) ? value : fallback;
}

std::string storedText(const char* key) {
    const PStudio* studio = PStudio::get();
    CmObject* stored = studio ? studio->readObjectSetting(section, key) : nullptr;
    return stored && stored->isKindOf("CmString") ? static_cast<CmString*>(stored)->getChars() : std::string();
}

void storeText(const char* key, const std::string& text) {
    if (PStudio* studio = PStudio::get()) studio->writeObjectSetting(section, key, new CmString(text.c_str()));
}

void storeInt(const char* key, std::int32_t value) {
    if (PStudio* studio = PStudio::get()) studio->writeIntSetting(section, key, value);
}

int indexOf(const std::vector<std::string>& names, const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

}  // namespace

ZSPSetupView::ZSPSetupView(ZSPDeck* deck) : UView(URect(0, 0, viewWidth, viewHeight), nullptr), deck(deck) {
    buildControls();
    loadControls();
}

void ZSPSetupView::buildControls() {
    FSharedHolder<UIntValue> count(new UIntValue(fewestBuffers, mostBuffers));
    bufferCountBox =
        new UValueBox(rowFrame(0), fieldFlags, count.get(), getTranslatedString(&bufferCountText), labelWidth);
    FSharedHolder<UStringListValue> sizes(new UStringListValue);
    for (int size : bufferSizes) {
        char item[32];
        std::snprintf(item, sizeof item, "%d %s", size, getTranslatedString(&kilobyteText));
        sizes->addItem(item);
    }
    bufferSizeMenu =
        new UOptionMenu(rowFrame(1), fieldFlags, sizes.get(), getTranslatedString(&bufferSizeText), labelWidth);
    FSharedHolder<UStringListValue> drivers(new UStringListValue);
    driverMenu = new UOptionMenu(rowFrame(2), fieldFlags, drivers.get(), getTranslatedString(&driverText), labelWidth);
    FSharedHolder<UStringListValue> clocks(new UStringListValue);
    clockSourceMenu =
        new UOptionMenu(rowFrame(3), fieldFlags, clocks.get(), getTranslatedString(&clockSourceText), labelWidth);
    controlPanelButton = new UTextButton(rowFrame(4, viewWidth - margin - buttonWidth), 0, nullptr,
                                         getTranslatedString(&controlPanelText));
    releaseBox = new UCheckBox(rowFrame(5), nullptr, getTranslatedString(&releaseText));
    directMonitorBox = new UCheckBox(rowFrame(6), nullptr, getTranslatedString(&directMonitorText));
    expertButton =
        new UTextButton(rowFrame(7, viewWidth - margin - buttonWidth), 0, nullptr, getTranslatedString(&expertText));
    const std::pair<UControl*, std::int32_t> controls[] {
        { bufferCountBox, bufferCountTag },
        { bufferSizeMenu, bufferSizeTag },
        { driverMenu, driverTag },
        { clockSourceMenu, clockSourceTag },
        { controlPanelButton, controlPanelTag },
        { releaseBox, releaseTag },
        { directMonitorBox, directMonitorTag },
        { expertButton, expertTag },
    };
    for (const auto& [control, tag] : controls) {
        control->setClient(this, tag);
        addSubview(control);
    }
}

void ZSPSetupView::loadControls() {
    loading = true;
    bufferCountBox->setValue(storedInt(ZSPDeck::channelMemoryKey, defaultBuffers));
    if (const int size = bufferSizeIndex(storedInt(ZSPDeck::diskBufferSizeKey, defaultBufferBytes)); size >= 0)
        bufferSizeMenu->setValue(size);
    loadDrivers();
    loadClockSources();
    releaseBox->setValue(storedInt(ZSPDeck::releaseHardwareKey, 0) != 0 ? 1 : 0);
    const bool canMonitor = VE_canQORNMonitor() != 0;
    directMonitorBox->setValue(canMonitor && storedInt(ZSPDeck::directMonitorKey, 1) != 0 ? 1 : 0);
    directMonitorBox->getValueObject()->setEnabled(canMonitor);
    loading = false;
}

void ZSPSetupView::loadDrivers() {
    char names[driverNameRoom][32] {};
    const int count = std::clamp(VE_getQORNDriverNames(names, driverNameRoom), 0, driverNameRoom);
    driverNames.assign(names, names + count);
    fillList(static_cast<UStringListValue*>(driverMenu->getValueObject()), driverNames);
    char current[32] {};
    VE_getCurrentQORNDriverName(current);
    driverMenu->setValue(std::max(indexOf(driverNames, current), 0));
}

void ZSPSetupView::loadClockSources() {
    VE_ClockSource sources[clockSourceRoom] {};
    const int count = std::clamp(VE_getClockSources(sources, clockSourceRoom), 0, clockSourceRoom);
    clockSourceNames.clear();
    for (int i = 0; i < count; ++i)
        clockSourceNames.emplace_back(sources[i].name, strnlen(sources[i].name, sizeof sources[i].name));
    fillList(static_cast<UStringListValue*>(clockSourceMenu->getValueObject()), clockSourceNames);
    clockSourceMenu->setValue(std::max(indexOf(clockSourceNames, storedText(ZSPDeck::clockSourceKey)), 0));
}

void ZSPSetupView::fillList(UStringListValue* list, const std::vector<std::string>& names) {
    list->removeAllItems();
    for (const std::string& name : names) list->addItem(name.c_str());
}

int ZSPSetupView::bufferSizeIndex(int bytes) {
    for (int i = 0; i < static_cast<int>(std::size(bufferSizes)); ++i)
        if (static_cast<double>(bufferSizes[i]) >= static_cast<double>(bytes) / kilobyte) return i;
    return -1;
}

void ZSPSetupView::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || message != UValue::valueChanged || loading) return UView::update(sender, message);
    switch (value->getTag()) {
    case driverTag: return driverChosen();
    case controlPanelTag: return openControlPanel();
    case expertTag: return openExpertOptions();
    default: return markChanged();
    }
}

void ZSPSetupView::markChanged() {
    changedByUser = true;
    changed(settingsChanged);
}

int ZSPSetupView::handleMessage(FMessage* message) {
    if (!message || !message->isNamed(applyMessage)) return 0;
    apply();
    return 1;
}

std::string ZSPSetupView::chosen(const UOptionMenu* menu, const std::vector<std::string>& names) const {
    const int index = menu->getValue();
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

void ZSPSetupView::driverChosen() {
    const std::string name = chosen(driverMenu, driverNames);
    const int answer = UAlert::show(getTranslatedString(&switchQuestion), getTranslatedString(&switchButton),
                                    getTranslatedString(&keepButton));
    if (answer == 1 && !name.empty()) {
        storeText(ZSPDeck::driverKey, name);
        if (deck) deck->switchDriver(name);
    }
    loadControls();
}

void ZSPSetupView::openControlPanel() {
    if (TGTransport* transport = TGTransport::get()) transport->stop();
    VE_callQORNControlPanel();
    markChanged();
}

void ZSPSetupView::openExpertOptions() {
    FSharedHolder<ZSPExpertOptions> dialog(new ZSPExpertOptions(this));
    dialog->run();
}

void ZSPSetupView::apply() {
    storeInt(ZSPDeck::channelMemoryKey, bufferCountBox->getValue());
    const int size = std::clamp(bufferSizeMenu->getValue(), 0, static_cast<int>(std::size(bufferSizes)) - 1);
    storeInt(ZSPDeck::diskBufferSizeKey, bufferSizes[size] * kilobyte);
    storeText(ZSPDeck::clockSourceKey, chosen(clockSourceMenu, clockSourceNames));
    storeInt(ZSPDeck::releaseHardwareKey, releaseBox->getValue());
    if (directMonitorBox->getValueObject()->isEnabled())
        storeInt(ZSPDeck::directMonitorKey, directMonitorBox->getValue());
    changedByUser = false;
    if (deck) deck->switchDriver(std::string());
}
