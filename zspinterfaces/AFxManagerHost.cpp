// AFxManager: the host callback, one handler per opcode the host answers.

#include "aoperator/AMasterInsert.h"
#include "zspinterfaces/AFxManager.h"

#include "gui/application/UController.h"
#include "storage/UTranslator.h"
#include "zspdll/VE.h"
#include "zspinterfaces/AFxFileSelection.h"
#include "zspinterfaces/AFxHostServices.h"
#include "zspinterfaces/AFxInstrumentClient.h"
#include "zspinterfaces/AFxMixerClient.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPSpeakerArrangement.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <thread>
#include <utility>

namespace {

constexpr std::intptr_t hostVersion = 2200;
constexpr std::intptr_t answerOf12 = 1073741824;
constexpr std::intptr_t answerOf34 = 1600;
constexpr const char* vendorText = "Velmorant";
constexpr const char* productText = "Tarvex";
// Parameter indexes from here are no automation target of sends and master inserts.
constexpr std::int32_t automationIndexLimit = 32767;
constexpr std::intptr_t wideAutomationCapacity = 32767;
constexpr std::intptr_t insertAutomationCapacity = 256;
// Recorder codes of the mixer device's automation.
constexpr int recordSend = 18;
constexpr int recordMasterInsert = 20;
constexpr int recordChannelInsert = 22;
constexpr int recordGraphInsert = 27;
constexpr int recordInstrument = 28;
constexpr std::intptr_t offlineProcessingState = 4;
constexpr int currentFileBufferSize = 2048;
constexpr int windowTitleSize = sizeof(ZspWindow::title);
constexpr int driverNameSize = 32;

constexpr const char* canDoTexts[] = { ZSP_CAN_DO_SEND_MIDI_EVENT, ZSP_CAN_DO_SEND_TIME_INFO, ZSP_CAN_DO_SUPPLY_IDLE,
                                       ZSP_CAN_DO_OPEN_FILE_SELECTOR, ZSP_CAN_DO_CLOSE_FILE_SELECTOR };

struct LanguageAnswer {
    const char* code;
    std::intptr_t answer;
};
constexpr LanguageAnswer languages[] = { { "us", 1 }, { "de", 2 }, { "fr", 3 }, { "it", 4 }, { "es", 5 }, { "jp", 6 } };
constexpr std::intptr_t otherLanguage = 1;

// One path buffer per thread: callbacks arrive on the engine's threads as well.
thread_local char locationBuffer[PATH_MAX + 1];
// The output arrangement handed out lives on, as plug-ins keep the address they are given.
thread_local ZSPSpeakerArrangement::PluginRecord outputArrangement;

// Opcodes 6, 7, 8 and 10 go to the instrument device; without one they answer 0.
std::intptr_t askInstrumentDevice(ANEffect* effect, std::int32_t opcode, std::intptr_t value) {
    AFxInstrumentClient* device = AFxInstrumentClient::current();
    if (device == nullptr) return 0;
    switch (opcode) {
    case ZspHostWantsMidi: return effect != nullptr && device->addInstrument(effect) ? 1 : 0;
    case ZspHostTimeInfo: return reinterpret_cast<std::intptr_t>(device->getTimeInfo());
    case ZspHostMidiEventsOut: return effect != nullptr ? 1 : 0;
    case ZspHostTempoAt: return static_cast<std::intptr_t>(device->getTempoAt(static_cast<double>(value)) * 10000.0);
    default: return 0;
    }
}

}  // namespace

std::intptr_t AFxManager::hostCallback(ZspEffect* record, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                       void* pointer, float option) {
    AFxManager* manager = global();
    return manager != nullptr ? manager->hostDispatch(record, opcode, index, value, pointer, option) : 0;
}

// Opcodes not handled here answer 0 without further action.
std::intptr_t AFxManager::hostDispatch(ZspEffect* record, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                       void* pointer, float option) {
    ANEffect* effect = record != nullptr ? findEffectByRecord(record) : nullptr;
    switch (opcode) {
    case ZspHostParameterChanged: return onParameterChanged(effect, index, option);
    case ZspHostFixedAnswer1: return hostVersion;
    case ZspHostWantsMidi:
    case ZspHostTimeInfo:
    case ZspHostMidiEventsOut:
    case ZspHostTempoAt: return askInstrumentDevice(effect, opcode, value);
    case ZspHostIdToHandOut: return onIdToHandOut();
    case ZspHostIdle: return onIdle();
    case ZspHostClaimOutputPair: return onClaimOutputPair(record, pointer);
    case ZspHostAutomationCapacity: return onAutomationCapacity(effect);
    case ZspHostFixedAnswer12: return answerOf12;
    case ZspHostNeedsIdle: return onNeedsIdle(effect);
    case ZspHostSampleRate: return onSampleRate();
    case ZspHostBlockSize: return onBlockSize();
    case ZspHostInputLatency: return onLatency(false);
    case ZspHostOutputLatency: return onLatency(true);
    case ZspHostProcessingMode:
    case ZspHostProcessingModeSecond: return onProcessingMode(effect);
    case ZspHostProcessingState: return onProcessingState();
    case ZspHostAutomationState: return onAutomationState();
    case ZspHostOutputSpeakerArrangement: return onOutputSpeakerArrangement();
    case ZspHostVendorText: return onCopyText(pointer, vendorText);
    case ZspHostProductText: return onCopyText(pointer, productText);
    case ZspHostFixedAnswer34: return answerOf34;
    case ZspHostCanDo: return onCanDo(pointer);
    case ZspHostLanguage: return onLanguage();
    case ZspHostOpenWindow: return onOpenWindow(pointer);
    case ZspHostCloseWindow: return onCloseWindow(pointer);
    case ZspHostPluginLocation: return onPluginLocation(effect);
    case ZspHostRedrawRequest: return onRedrawRequest(effect);
    case ZspHostOpenFileSelector: return onOpenFileSelector(pointer);
    case ZspHostCloseFileSelector: return onCloseFileSelector(pointer);
    case ZspHostCurrentFile: return onCurrentFile(pointer);
    default: return 0;
    }
}

std::intptr_t AFxManager::onParameterChanged(ANEffect* effect, std::int32_t index, float option) {
    if (effect == nullptr || mixer == nullptr) return 0;
    const float value = std::clamp(option, 0.0f, 1.0f);
    const int slot = effect->getSlot();
    switch (effect->getSlotKind()) {
    case ANEffect::slotSend:
        if (slot >= slotCount || index >= automationIndexLimit) return 0;
        mixer->recordAutomation(recordSend, value, slot, index);
        break;
    case ANEffect::slotMasterInsert:
        if (slot < 0 || slot >= slotCount || index >= automationIndexLimit) return 0;
        mixer->recordAutomation(recordMasterInsert, value, slot, index);
        break;
    case ANEffect::slotChannelInsert:
        mixer->recordAutomation(recordChannelInsert + slot % AEngineLayout::insertSlots, value,
                                effect->getEngineChannel(), index + 1);
        break;
    case ANEffect::slotInstrument: mixer->recordAutomation(recordInstrument, value, slot, index); break;
    case ANEffect::slotGraphInsert:
        mixer->recordAutomation(recordGraphInsert, value, effect->getEngineChannel(), index);
        return 1;
    default: return 0;
    }
    effect->changed = true;
    mixer->effectChanged(effect);
    effect->noticeForEditor(ANEffect::parameterNotice);
    return 1;
}

std::intptr_t AFxManager::onIdToHandOut() {
    return std::exchange(shellIndexToHandOut, 0);
}

std::intptr_t AFxManager::onIdle() {
    // The controller's idle tick is the GUI thread's; a call from another thread does nothing.
    UController* controller = UController::get();
    if (controller != nullptr && std::this_thread::get_id() == creatorThread) controller->onIdleTick();
    return 0;
}

std::intptr_t AFxManager::onClaimOutputPair(ZspEffect* record, void* pointer) {
    if (pointer == nullptr) return 0;
    const auto* claim = static_cast<const ZspOutputClaim*>(pointer);
    char driver[driverNameSize + 1] {};
    if (VE_getCurrentQORNDriverName(driver) == 0 || driver[0] == '\0' ||
        strncmp(driver, claim->driverName, sizeof claim->driverName) != 0)
        return -1;
    int slot = -1;
    for (int s = 0; s < slotCount && slot < 0; ++s)
        if ((sends[s] != nullptr && sends[s]->getRecord() == record) || s == publishedSlot) slot = s;
    if (slot < 0) return -2;
    AHostBusses* busses = AHostBusses::global();
    if (busses == nullptr || !busses->routeEffectBusToPort(slot, claim->driverPort)) {
        if (mixer != nullptr) mixer->refreshAll();
        return -3;
    }
    if (claim->portName[0] != '\0')
        busses->setOutputName(busses->getOutputPosition(claim->driverPort),
                              std::string(claim->portName, strnlen(claim->portName, sizeof claim->portName)));
    if (ANEffect* effect = sends[slot]) effect->routedToDriverOutput = true;
    if (mixer != nullptr) mixer->refreshAll();
    return 1;
}

std::intptr_t AFxManager::onAutomationCapacity(ANEffect* effect) {
    if (effect == nullptr) return 0;
    switch (effect->getSlotKind()) {
    case ANEffect::slotSend:
    case ANEffect::slotMasterInsert:
    case ANEffect::slotInstrument: return wideAutomationCapacity;
    case ANEffect::slotChannelInsert: return insertAutomationCapacity;
    default: return 0;
    }
}

std::intptr_t AFxManager::onNeedsIdle(ANEffect* effect) {
    if (effect == nullptr) return 0;
    if (!effect->inIdleList) {
        idleList.push_back(effect);
        effect->inIdleList = true;
    }
    return 1;
}

std::intptr_t AFxManager::onSampleRate() {
    std::int32_t rate = fallbackSampleRate;
    VE_getSampleRates(&rate, 0);
    return rate;
}

std::intptr_t AFxManager::onBlockSize() {
    return VE_getBlockSize();
}

std::intptr_t AFxManager::onLatency(bool output) {
    std::int32_t input = 0;
    std::int32_t outputLatency = 0;
    VE_getLatencies(&input, &outputLatency);
    return output ? outputLatency : input;
}

std::intptr_t AFxManager::onProcessingMode(ANEffect* effect) {
    if (effect == nullptr) return 0;
    if (!(effect->getRecord()->flags & ZspFlagReplacing) || effect->getSlotKind() == ANEffect::slotSend) return 2;
    return effect->getSlotKind() == ANEffect::slotMasterInsert ? 1 : 0;
}

std::intptr_t AFxManager::onProcessingState() {
    return services != nullptr && services->offlinePlayMode() ? offlineProcessingState : 0;
}

std::intptr_t AFxManager::onAutomationState() {
    return services != nullptr ? services->automationState() : AFxHostServices::automationNone;
}

std::intptr_t AFxManager::onCopyText(void* pointer, const char* text) {
    if (pointer == nullptr) return 0;
    std::memcpy(pointer, text, std::strlen(text) + 1);
    return 1;
}

std::intptr_t AFxManager::onCanDo(const void* pointer) {
    if (pointer == nullptr) return 0;
    const auto* asked = static_cast<const char*>(pointer);
    // Comparing with the terminator included stops within the known text's length.
    for (const char* text : canDoTexts)
        if (std::strncmp(asked, text, std::strlen(text) + 1) == 0) return 1;
    return 0;
}

std::intptr_t AFxManager::onLanguage() {
    const char* code = getLanguageCode();
    for (const LanguageAnswer& language : languages)
        if (code != nullptr && std::strcmp(code, language.code) == 0) return language.answer;
    return otherLanguage;
}

std::intptr_t AFxManager::onOpenWindow(void* pointer) {
    if (pointer == nullptr || services == nullptr) return 0;
    auto* record = static_cast<ZspWindow*>(pointer);
    const std::string title(record->title, strnlen(record->title, windowTitleSize));
    std::uintptr_t window = 0;
    std::uintptr_t drawing = 0;
    if (!services->openWindow(title, record->left, record->top, record->width, record->height,
                              record->style == ZspWindowStyleTool, window, drawing))
        return 0;
    record->drawingWindow = drawing;
    record->window = window;
    return static_cast<std::intptr_t>(drawing);
}

std::intptr_t AFxManager::onCloseWindow(void* pointer) {
    if (pointer == nullptr || services == nullptr) return 0;
    return services->closeWindow(static_cast<const ZspWindow*>(pointer)->window) ? 1 : 0;
}

std::intptr_t AFxManager::onPluginLocation(ANEffect* effect) {
    const AFxPluginRecord* library = effect != nullptr ? findRecord(effect->getEffectId()) : nullptr;
    if (library == nullptr) return 0;
    const std::size_t length = std::min<std::size_t>(library->path.size(), PATH_MAX);
    std::memcpy(locationBuffer, library->path.data(), length);
    locationBuffer[length] = '\0';
    return reinterpret_cast<std::intptr_t>(locationBuffer);
}

std::intptr_t AFxManager::onRedrawRequest(ANEffect* effect) {
    if (effect != nullptr && mixer != nullptr) {
        mixer->effectChanged(effect);
        mixer->refreshAll();
    }
    return 0;
}

std::intptr_t AFxManager::onOpenFileSelector(void* pointer) {
    return AFxFileSelection::open(static_cast<ZspFileSelection*>(pointer), services);
}

std::intptr_t AFxManager::onCloseFileSelector(void* pointer) {
    return AFxFileSelection::close(static_cast<ZspFileSelection*>(pointer));
}

// A program or bank file being read or written comes first, then the services' file.
std::intptr_t AFxManager::onCurrentFile(void* pointer) {
    if (pointer == nullptr) return 0;
    const std::string file =
        !fileInUse().empty() ? fileInUse() : (services != nullptr ? services->currentFile() : std::string());
    if (file.empty()) return 0;
    const std::size_t length = std::min<std::size_t>(file.size(), currentFileBufferSize - 1);
    std::memcpy(pointer, file.data(), length);
    static_cast<char*>(pointer)[length] = '\0';
    return 1;
}

// The master's speaker arrangement as the master inserts see it, or 0 when there is none.
std::intptr_t AFxManager::onOutputSpeakerArrangement() {
    outputArrangement = ZSPSpeakerArrangement::PluginRecord {};
    if (!AMasterInsert::fillSpeakerArrangement(&outputArrangement)) return 0;
    return reinterpret_cast<std::intptr_t>(&outputArrangement);
}
