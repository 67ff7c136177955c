#include "transport/TransportDevice.h"

#include "collect/CmString.h"
#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "devices/PStudio.h"
#include "graphed/GCommandManager.h"
#include "graphed/GPreferenceManager.h"
#include "graphed/GPreferenceValue.h"
#include "gui/application/UController.h"
#include "gui/values/UStringListValue.h"
#include "storage/FDefaultPool.h"
#include "transport/TGTransport.h"
#include "transport/TPrerollValue.h"
#include "transport/TSignatureValue.h"
#include "transport/TTempoValue.h"
#include "transport/TTimeDomainValue.h"
#include "transport/TTimeValue.h"

#include <algorithm>
#include <array>
#include <iterator>

TARVEX_DEFINE_CLASS(TransportDevice, PDevice, 0)

UTranslationRecord TransportDevice::waitingForSyncText { "Waiting" };
UTranslationRecord TransportDevice::noSyncSourceStatusText { "No source" };
UTranslationRecord TransportDevice::syncOnlineText { "Online" };
UTranslationRecord TransportDevice::syncOfflineText { "Offline" };
UTranslationRecord TransportDevice::noSyncSourceText {
    "Sync is on, but no sync source is chosen: Record waits. Choose a source in Sync Setup or turn Sync off."
};

namespace {

struct RemoteParameter {
    std::int32_t tag;
    const char* name;
};

constexpr RemoteParameter remoteParameters[] = {
    { TransportDevice::tagStart, "Start" },
    { TransportDevice::tagStop, "Stop" },
    { TransportDevice::tagRecord, "Record" },
    { TransportDevice::tagForward, "Forward" },
    { TransportDevice::tagRewind, "Rewind" },
    { TransportDevice::tagDisplayTime, "Time" },
    { TransportDevice::tagCycle, "Cycle" },
    { TransportDevice::tagAutoPunchIn, "Punch In" },
    { TransportDevice::tagAutoPunchOut, "Punch Out" },
    { TransportDevice::tagMetronome, "Metronome On" },
    { TransportDevice::tagSyncOnline, "Sync Active" },
};

constexpr const char* statusItems[] = { "Offline", nullptr };
constexpr std::int32_t switchTags[] = {
    TransportDevice::tagStart,        TransportDevice::tagStop,      TransportDevice::tagForward,
    TransportDevice::tagRewind,       TransportDevice::tagRecord,    TransportDevice::tagAutoPunchIn,
    TransportDevice::tagAutoPunchOut, TransportDevice::tagCycle,     TransportDevice::tagSyncOnline,
    TransportDevice::tagNudgeUp,      TransportDevice::tagNudgeDown, TransportDevice::tagEditMode,
    TransportDevice::tagUsePrePost,   TransportDevice::tagMetronome, TransportDevice::tagMastertrack,
};

bool readDefault(const char* key, bool fallback) {
    std::int32_t value = fallback ? 1 : 0;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->readInt(TransportDevice::defaultsSection, key, value);
    return value != 0;
}

void writeDefault(const char* key, bool on) {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->setInt(TransportDevice::defaultsSection, key, on ? 1 : 0);
}

void sendTo(PDevice* device, const char* name) {
    FMessage message(name);
    device->handleMessage(&message);
}

TTimeValue* followingTime(double upperSeconds) {
    auto* value = new TTimeValue(TTimeDomain::secondsDomain, false);
    value->setFollowDisplayFormat(true);
    if (upperSeconds > 0.0) value->setMaxValue(upperSeconds);
    return value;
}

}  // namespace

TransportDevice::TransportDevice() : PDevice(deviceName) {
    current = this;
    createValues();
}

TransportDevice::~TransportDevice() {
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    for (auto& value : owned) value->setClient(nullptr, value->getTag());
    if (current == this) current = nullptr;
}

template <class Value>
Value* TransportDevice::addValue(std::int32_t tag, Value* value, bool client) {
    value->setClient(client ? this : nullptr, tag);
    owned.emplace_back(value);
    byTag[tag] = value;
    return value;
}

void TransportDevice::createValues() {
    for (std::int32_t tag : switchTags) addValue(tag, new UValue);
    setQuietly(tagStop, true);
    statusValue = addValue(tagStatus, new UStringListValue(statusItems));
    for (int i = 0; i < 2 * markerCount; ++i) addValue(tagSetMarker + i, new UValue);
    formatValue = addValue(tagDisplayFormat, new TTimeDomainValue(TTimeDomain::frames25, 0.0));
    positionValue = addValue(tagPosition, followingTime(initialEndSeconds));
    leftValue = addValue(tagLeftLocator, followingTime(0.0));
    rightValue = addValue(tagRightLocator, followingTime(0.0));
    punchInValue = addValue(tagPunchInTime, followingTime(0.0));
    punchOutValue = addValue(tagPunchOutTime, followingTime(0.0));
    preRollValue = addValue(tagPreRoll, new TPrerollValue, false);
    postRollValue = addValue(tagPostRoll, new TPrerollValue, false);
    tempoValue = addValue(tagTempo, new TTempoValue);
    signatureValue = addValue(tagSignature, new TSignatureValue);
    displayValue = addValue(tagDisplayTime, followingTime(initialEndSeconds));
}

bool TransportDevice::startUp() {
    PStudio::registerDeviceKind(deviceName, 1, &createForStudio);
    auto* device = new TransportDevice;
    if (PStudio* studio = PStudio::get()) studio->addDevice(device, 0);
    registerCommands(GCommandManager::getGlobal());
    device->release();
    return true;
}

CmObject* TransportDevice::createForStudio(CmObject* /*studio*/) {
    return current ? nullptr : new TransportDevice;
}

UValue* TransportDevice::switchValue(std::int32_t tag) const {
    const auto found = byTag.find(tag);
    return found == byTag.end() ? nullptr : found->second;
}

bool TransportDevice::isOn(std::int32_t tag) const {
    return switchValue(tag)->getValue() != 0;
}

void TransportDevice::setQuietly(std::int32_t tag, bool on) {
    switchValue(tag)->setValue(on ? 1 : 0);
}

void TransportDevice::press(std::int32_t tag) {
    switchValue(tag)->userSetValue(1);
}

void TransportDevice::toggle(std::int32_t tag) {
    switchValue(tag)->userSetValue(isOn(tag) ? 0 : 1);
}

namespace {

// The stop and punch preferences by the tag of their values.
struct TransportPreference {
    std::int32_t tag;
    const char* key;
};
constexpr TransportPreference transportPreferences[] = {
    { 1, TransportDevice::returnToStartKey },
    { 2, TransportDevice::deactivatePunchInKey },
    { 3, TransportDevice::stopAfterPunchoutKey },
};

}  // namespace

bool TransportDevice::addPreferences(GPreferenceManager* manager) {
    if (!manager) return false;
    const char* const page[] = { preferencePage, nullptr };
    bool added = true;
    for (const TransportPreference& each : transportPreferences) {
        auto* preference = new GPreferenceValue(GPreferenceValue::booleanKind, each.key,
                                                &TransportDevice::applyPreference, each.tag, nullptr);
        preference->setDefaultsKey(defaultsSection, each.key);
        added = manager->addPreference(preference, page, nullptr) && added;
    }
    return added;
}

void TransportDevice::applyPreference(UValue* value, int flag) {
    if (!value) return;
    const auto found = std::find_if(std::begin(transportPreferences), std::end(transportPreferences),
                                    [value](const TransportPreference& each) { return each.tag == value->getTag(); });
    if (found == std::end(transportPreferences)) return;
    TransportDevice* device = current;
    bool* setting = nullptr;
    if (device) {
        bool* const settings[] = { &device->returnToStart, &device->deactivatePunchInOnStop,
                                   &device->stopAfterPunchout };
        setting = settings[found - std::begin(transportPreferences)];
    }
    if (flag == GPreferenceValue::loadSetting) {
        value->setValue(setting ? *setting : readDefault(found->key, true));
        return;
    }
    const bool on = value->getValue() != 0;
    if (setting) *setting = on;
    writeDefault(found->key, on);
}

void TransportDevice::readPreferences() {
    returnToStart = readDefault(returnToStartKey, true);
    deactivatePunchInOnStop = readDefault(deactivatePunchInKey, true);
    stopAfterPunchout = readDefault(stopAfterPunchoutKey, true);
}

bool TransportDevice::activate() {
    TGTransport* transport = TGTransport::get();
    if (!transport) return false;
    transport->openClock();
    transport->addDependent(this);
    transport->setDisplay(this);
    if (UController* controller = UController::get()) controller->addIdleTask(this);
    if (GCommandManager* table = GCommandManager::getGlobal()) table->addCommandTarget(this);
    target = transport;
    targetRolling = false;
    showDisplayFormat();
    setQuietly(tagSyncOnline, false);
    loadSyncDevices();
    readPreferences();
    setQuietly(tagMetronome, readDefault(metronomeKey, false));
    setQuietly(tagEditMode, readDefault(editModeKey, false));
    setQuietly(tagUsePrePost, readDefault(usePrePostKey, false));
    if (metronomeDevice) sendTo(metronomeDevice, isOn(tagMetronome) ? "Activate" : "Deactivate");
    openPanelOnActivation();
    return PDevice::activate();
}

bool TransportDevice::deactivate() {
    writeDefault(syncActiveKey, isOn(tagSyncOnline));
    writeDefault(metronomeKey, isOn(tagMetronome));
    writeDefault(editModeKey, isOn(tagEditMode));
    writeDefault(usePrePostKey, isOn(tagUsePrePost));
    if (target) syncOff();
    timecodeSource = nullptr;
    target = nullptr;
    if (GCommandManager* table = GCommandManager::getGlobal()) table->removeCommandTarget(this);
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
    if (TGTransport* transport = TGTransport::get()) {
        transport->setDisplay(nullptr);
        transport->removeDependent(this);
        transport->closeClock();
    }
    return PDevice::deactivate();
}

void TransportDevice::setTarget(TTransportListener* listener) {
    target = listener ? listener : TGTransport::get();
    targetRolling = false;
}

void TransportDevice::setMetronomeDevice(PDevice* device) {
    metronomeDevice = device;
    if (metronomeDevice) sendTo(metronomeDevice, isOn(tagMetronome) ? "Activate" : "Deactivate");
}

void TransportDevice::setClockDevice(PDevice* device) {
    if (clockDevice) sendTo(clockDevice, "ClockDeactivate");
    clockDevice = device;
    if (clockDevice) sendTo(clockDevice, "ClockActivate");
}

void TransportDevice::setTimecodeSource(PDevice* device) {
    if (!device) {
        timecodeSource = nullptr;
        return;
    }
    syncOff();
    timecodeSource = device;
    if (isOn(tagSyncOnline)) syncOn();
}

void TransportDevice::setMachineControl(PDevice* device) {
    syncOff();
    machineControl = device;
    if (isOn(tagSyncOnline)) syncOn();
}

void TransportDevice::loadSyncDevices() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    PStudio* studio = PStudio::get();
    if (!defaults || !studio) return;
    if (const char* name = defaults->findString(defaultsSection, timecodeSourceKey))
        setTimecodeSource(studio->findDeviceByName(name));
    if (const char* name = defaults->findString(defaultsSection, machineControlKey))
        setMachineControl(studio->findDeviceByName(name));
}

void TransportDevice::displayMessage(const char* text) {
    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger) return showStatus(text);
    auto* message = new FMessage(displayMessageName);
    message->addObjectAttribute(textAttribute, new CmString(text ? text : ""), true);
    messenger->post(this, message);
}

void TransportDevice::showStatus(const char* text) {
    statusValue->setItem(0, text ? text : "");
}

bool TransportDevice::start() {
    const bool wasRunning = isRunning();
    if (target) press(tagStart);
    return wasRunning;
}

bool TransportDevice::stop() {
    const bool wasStopped = !isRunning();
    if (target) press(tagStop);
    return wasStopped;
}

bool TransportDevice::isRunning() const {
    return playRequested();
}

void TransportDevice::setPosition(const TTime& time) {
    if (!target) return;
    holdDeadline = 0.0;
    positionValue->setTimeAndNotify(time);
    displayValue->setTime(positionValue->getTime());
}

void TransportDevice::setEndTime(const TTime& time) {
    positionValue->setUpperBound(time);
    displayValue->setUpperBound(time);
}

TTime TransportDevice::getPosition() const {
    return positionValue->getTime();
}

TTime TransportDevice::getDisplayTime() const {
    return displayValue->getTime();
}

void TransportDevice::showPosition(const TTime& time) {
    displayValue->setTime(time);
    holdDeadline = clockNow() + displayHoldSeconds;
}

TTime TransportDevice::getLeftLocator() const {
    return leftValue->getTime();
}

TTime TransportDevice::getRightLocator() const {
    return rightValue->getTime();
}

TTime TransportDevice::getPreRoll() const {
    return preRollValue->getTime();
}

TTime TransportDevice::getPostRoll() const {
    return postRollValue->getTime();
}

bool TransportDevice::isRecordOn() const {
    return isOn(tagRecord);
}

bool TransportDevice::isEditMode() const {
    return isOn(tagEditMode);
}

bool TransportDevice::isUsePrePost() const {
    return isOn(tagUsePrePost);
}

int TransportDevice::getNumParameters() const {
    return static_cast<int>(std::size(remoteParameters));
}

std::int32_t TransportDevice::getParameterId(int index) const {
    return index >= 0 && index < getNumParameters() ? remoteParameters[index].tag : -1;
}

bool TransportDevice::getParameterName(std::int32_t id, CmText& name) const {
    name = "Unknown";
    for (const RemoteParameter& parameter : remoteParameters)
        if (parameter.tag == id) name = parameter.name;
    return true;
}

UValue* TransportDevice::getParameter(std::int32_t id) const {
    if (id >= tagSetMarker && id < tagSetMarker + 2 * markerCount) return nullptr;
    return switchValue(id);
}

std::vector<UValue*> TransportDevice::storedValues() const {
    return { positionValue,
             switchValue(tagCycle),
             leftValue,
             rightValue,
             switchValue(tagAutoPunchIn),
             switchValue(tagAutoPunchOut),
             preRollValue,
             postRollValue,
             switchValue(tagMetronome),
             switchValue(tagSyncOnline) };
}

bool TransportDevice::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!stream->writeInt32(settingsMagic)) return false;
    for (const UValue* value : storedValues())
        if (!value->writeTo(archive)) return false;
    return archive->getError() == 0;
}

bool TransportDevice::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t magic = 0;
    if (!stream->readInt32(magic) || magic != settingsMagic) return false;
    for (UValue* value : storedValues())
        if (!value->readFrom(archive)) return false;
    lastStartPosition = positionValue->getTime();
    locateTarget(lastStartPosition);
    setLocators(leftValue->getTime(), rightValue->getTime(), false);
    handleValue(switchValue(tagCycle));
    if (TGTransport* transport = TGTransport::get()) {
        transport->setPunchIn(isOn(tagAutoPunchIn));
        transport->setPunchOut(isOn(tagAutoPunchOut));
    }
    return archive->getError() == 0;
}
