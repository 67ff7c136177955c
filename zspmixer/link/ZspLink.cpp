#include "zspmixer/link/ZspLink.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FStream.h"
#include "devices/PStudio.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FSpecialFolders.h"
#include "transport/TGTransport.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "zspdll/LinkCable.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/link/ZspLinkEngine.h"
#include "zspmixer/link/ZspLinkSetupView.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

TARVEX_DEFINE_CLASS(ZspLink, PDevice, 0)

namespace {

const FInitializer zspLinkHook(&ZspLink::startUp, ZspLink::startUpHookName);

// Offsets of the fields of a received record the device reads.
constexpr int linkRecordSizeAt { 8 };
constexpr int linkRecordSenderAt { 20 };
constexpr int linkRecordTypeAt { 24 };
constexpr int linkRecordPayloadAt { 32 };

// A goodbye needs this long to go round before the engine may go.
constexpr std::chrono::milliseconds linkLeaveWait { 250 };

template <class T>
T linkRead(const unsigned char* bytes, int offset) {
    T value {};
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

template <class T>
void linkWrite(unsigned char* bytes, int offset, T value) {
    std::memcpy(bytes + offset, &value, sizeof value);
}

}  // namespace

int ZspLink::payloadSizeOf(std::int32_t type) {
    switch (type) {
    case helloPacket:
    case goodbyePacket: return 0;
    case infoPacket: return infoSize;
    case ringOrderPacket: return ringOrderSize;
    case locatorsPacket: return locatorsSize;
    case bitWidthPacket: return bitWidthSize;
    case tempoPacket: return tempoSize;
    default: return -1;
    }
}

ZspLink::ZspLink() : ZspLink(ZspLinkEngine::program()) {
}

ZspLink::ZspLink(ZspLinkEngine& engine) : PDevice(deviceName), engine(engine) {
    peers.reserve(maxPeers);
}

ZspLink::~ZspLink() {
    engine.setReceiverCallback(nullptr, nullptr);
    engine.setEventCallback(nullptr, nullptr);
    if (current == this) {
        current = nullptr;
        if (ZSPDeck* deck = ZSPDeck::global()) deck->setSyncLink(nullptr);
    }
}

bool ZspLink::startUp() {
    PStudio* studio = PStudio::get();
    if (studio == nullptr || current != nullptr) return true;
    auto* link = new ZspLink();
    studio->addDevice(link, studioNumber);
    current = link;
    if (ZSPDeck* deck = ZSPDeck::global()) deck->setSyncLink(link);
    link->release();
    return true;
}

namespace {

constexpr int cableKeyTextSize { 2 * zsp::LinkCable::keySize };

bool cableKeyFromText(const std::string& text, zsp::LinkCable::Key& key) {
    if (text.size() != static_cast<std::size_t>(cableKeyTextSize)) return false;
    for (int i = 0; i < zsp::LinkCable::keySize; ++i) {
        unsigned value = 0;
        for (int j = 0; j < 2; ++j) {
            const char digit = static_cast<char>(std::tolower(static_cast<unsigned char>(text[2 * i + j])));
            if (digit >= '0' && digit <= '9')
                value = value * 16 + static_cast<unsigned>(digit - '0');
            else if (digit >= 'a' && digit <= 'f')
                value = value * 16 + static_cast<unsigned>(digit - 'a' + 10);
            else
                return false;
        }
        key[static_cast<std::size_t>(i)] = static_cast<unsigned char>(value);
    }
    return true;
}

std::string cableKeyText(const zsp::LinkCable::Key& key) {
    std::string text;
    char pair[3];
    for (const unsigned char byte : key) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// A key nobody else has: from the system's random source.
zsp::LinkCable::Key makeCableKey() {
    std::random_device device;
    zsp::LinkCable::Key key {};
    for (std::size_t i = 0; i < key.size(); i += 4) {
        const std::uint32_t value = device();
        for (std::size_t j = 0; j < 4; ++j) key[i + j] = static_cast<unsigned char>(value >> (8 * j));
    }
    return key;
}

}  // namespace

void ZspLink::applyCableDefaults() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (pool == nullptr) return;  // the cable stays closed
    zsp::LinkCable& cable = zsp::LinkCable::engineCable();
    std::int32_t base = 0;
    pool->readInt(cableSection, cableBaseKey, base);
    cable.setBase(base > 0 && base < 65536 - 64 ? base : zsp::LinkCable::defaultBase);
    const char* stored = pool->getString(cableSection, cableKeyKey);
    zsp::LinkCable::Key key {};
    if (stored == nullptr || !cableKeyFromText(stored, key)) {
        key = makeCableKey();
        pool->setString(cableSection, cableKeyKey, cableKeyText(key).c_str());
    }
    cable.setKey(key);
    // Before the interface can open the cable: what it took before is known from the start.
    if (const char* taken = pool->findString(cableSection, cableTakenKey)) cable.restoreTakenState(taken);
    // With the program's defaults, what the cable takes is also written down as it comes,
    // beside the application's other files, so that it outlives a run that never saved.
    CmText folder;
    if (!pool->getApplicationName().isEmpty() && FSpecialFolders::getFolder(FSpecialFolders::applicationFolder, folder))
        cable.keepTakenIn(std::string(folder.getChars()) + "/" + cableTakenFolder);
    static bool storing = false;
    if (!storing) {
        pool->addSaveCallback(&ZspLink::storeCableTaken);
        storing = true;
    }
    const char* name = pool->getString(cableSection, cableInterfaceKey);
    cable.setInterface(name != nullptr ? name : "");
}

void ZspLink::storeCableTaken() {
    if (FDefaultPool* pool = FDefaultPool::getGlobal())
        pool->setString(cableSection, cableTakenKey, zsp::LinkCable::engineCable().getTakenState().c_str());
}

std::string ZspLink::getCableKeyText() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    const char* stored = pool != nullptr ? pool->getString(cableSection, cableKeyKey) : nullptr;
    return stored != nullptr ? stored : "";
}

bool ZspLink::setCableKeyText(const std::string& text) {
    zsp::LinkCable::Key key {};
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (pool == nullptr || !cableKeyFromText(text, key)) return false;
    pool->setString(cableSection, cableKeyKey, cableKeyText(key).c_str());
    zsp::LinkCable::engineCable().setKey(key);
    return true;
}

std::string ZspLink::getCableInterface() {
    return zsp::LinkCable::engineCable().getInterface();
}

void ZspLink::setCableInterface(const std::string& name) {
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->setString(cableSection, cableInterfaceKey, name.c_str());
    zsp::LinkCable::engineCable().setInterface(name);
}

int ZspLink::getUnauthenticatedDatagrams() {
    return zsp::LinkCable::engineCable().getUnauthenticated();
}

int ZspLink::getRefusedDatagrams() {
    return zsp::LinkCable::engineCable().getDropped();
}

// ---------------------------------------------------------------------------------------
// Device operations

void ZspLink::update(CmObject* sender, FChangeMessage message) {
    if (sender != nullptr && sender == TGTransport::get() && message == 1) {
        sendLocators(false);
        sendTempo(false);
    }
}

bool ZspLink::writeTo(FArchive* archive) const {
    FStream* stream = archive != nullptr ? archive->getStream() : nullptr;
    if (stream == nullptr) return false;
    auto& self = const_cast<ZspLink&>(*this);
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    self.engine.getNumPorts(&inputs, &outputs);
    char driver[64] {};
    self.engine.getDriverName(driver);
    driver[63] = '\0';
    const char zeros[64] {};
    bool done = stream->writeInt32(static_cast<std::int32_t>(settingsMagic));
    done = done && stream->writeInt32(inputPort.load()) && stream->writeInt32(outputPort.load());
    done = done && stream->writeInt32(timeOffset.load());
    done = done && stream->writeInt16(active.load() ? 1 : 0) && stream->writeInt16(online.load() ? 1 : 0);
    done = done && stream->writeInt16(sendTimecode.load() ? 1 : 0) && stream->writeInt16(0);
    done = done && stream->writeInt32(inputs) && stream->writeInt32(outputs);
    done = done && stream->write(driver, 64) == 64;
    done = done && stream->writeInt32(bitWidth.load()) && stream->writeInt32(reservedSetting);
    done = done && stream->write(zeros, 64) == 64;
    return done;
}

bool ZspLink::readFrom(FArchive* archive) {
    FStream* stream = archive != nullptr ? archive->getStream() : nullptr;
    if (stream == nullptr) return false;
    std::int32_t magic = 0;
    if (!stream->readInt32(magic) || static_cast<std::uint32_t>(magic) != settingsMagic) return false;
    std::int32_t input = 0, output = 0, offset = 0;
    std::int16_t activeWord = 0, onlineWord = 0, timecodeWord = 0, reservedWord = 0;
    std::int32_t storedInputs = 0, storedOutputs = 0;
    char storedDriver[64] {};
    stream->readInt32(input);
    stream->readInt32(output);
    stream->readInt32(offset);
    stream->readInt16(activeWord);
    stream->readInt16(onlineWord);
    stream->readInt16(timecodeWord);
    stream->readInt16(reservedWord);
    stream->readInt32(storedInputs);
    stream->readInt32(storedOutputs);
    stream->read(storedDriver, 64);
    storedDriver[63] = '\0';
    inputPort.store(input);
    outputPort.store(output);
    timeOffset.store(offset);
    active.store(activeWord != 0);
    online.store(onlineWord != 0);
    sendTimecode.store(timecodeWord != 0);

    char driver[64] {};
    engine.getDriverName(driver);
    driver[63] = '\0';
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    engine.getNumPorts(&inputs, &outputs);
    // Another audio setup must never get link data on a port meant for audio.
    if (std::strcmp(driver, storedDriver) != 0 || inputs != storedInputs || outputs != storedOutputs ||
        !isInputPortValid(input) || !isOutputPortValid(output)) {
        inputPort.store(0);
        outputPort.store(0);
        active.store(false);
    }
    std::int32_t bits = 1;
    stream->readInt32(bits);
    bitWidth.store(std::clamp<std::int32_t>(bits, 1, 24));
    stream->readInt32(reservedSetting);
    char reservedBytes[64];
    stream->read(reservedBytes, 64);
    applySettings();
    return true;
}

int ZspLink::handleMessage(FMessage* message) {
    if (message != nullptr) {
        if (message->isNamed("SyncActivate")) {
            setActive(true);
            setOnline(true);
        } else if (message->isNamed("SyncDeactivate")) {
            setOnline(false);
        } else if (message->isNamed("Cycle changed")) {
            sendLocators(false);
        }
    }
    return PDevice::handleMessage(message);
}

CmObject* ZspLink::openWindow(int kind) {
    return kind == setupViewKind ? new ZspLinkSetupView() : nullptr;
}

void ZspLink::setMachineName(const char* text) {
    std::lock_guard guard(peerLock);
    std::memset(machineName, 0, sizeof machineName);
    if (text != nullptr) std::strncpy(machineName, text, nameSize - 1);
}

std::string ZspLink::getMachineName() const {
    std::lock_guard guard(peerLock);
    return machineName;
}

void ZspLink::setName(const char* newName) {
    // The studio names every device it adds after the device's own name: that names the
    // device, not this machine, which keeps its automatic name until the user gives one.
    if (newName != nullptr && getNameText() == newName) return;
    setMachineName(newName);
    userNamed.store(true);
    changed.store(true);
    applySettings();
}

bool ZspLink::activate() {
    // The deck may be made after the start-up hooks; by activation it exists.
    if (ZSPDeck* deck = ZSPDeck::global(); deck != nullptr && current == this) deck->setSyncLink(this);
    if (TGTransport* transport = TGTransport::get(); transport != nullptr && !listening) {
        transport->addListener(&listener);
        transport->addDependent(this);
        listening = true;
    }
    applySettings();
    sendLocators(true);
    sendTempo(true);
    return true;
}

bool ZspLink::deactivate() {
    if (TGTransport* transport = TGTransport::get(); transport != nullptr && listening) {
        transport->removeDependent(this);
        transport->removeListener(&listener);
        listening = false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Settings

void ZspLink::updateDefaultName() {
    if (userNamed.load()) return;
    char text[nameSize] {};
    std::snprintf(text, sizeof text, "Tarvex Win (%d)", static_cast<int>(linkId.load() & 0xFFu));
    std::lock_guard guard(peerLock);
    if (std::strcmp(text, machineName) != 0) {
        std::memcpy(machineName, text, sizeof machineName);
        infoDue.store(true);
    }
}

void ZspLink::applySettings() {
    if (&engine == &ZspLinkEngine::program()) applyCableDefaults();
    if (linkId.load() == 0) {
        const auto clock = static_cast<std::uint32_t>(static_cast<std::int64_t>(engine.getNanoSeconds()));
        linkId.store(engine.getUniqueId() | (clock << 8));
        updateDefaultName();
    }
    engine.setReceiverCallback(&ZspLink::receiverCallback, this);
    engine.setEventCallback(&ZspLink::eventCallback, this);
    engine.setOutput(outputPort.load());
    engine.setInput(inputPort.load());
    engine.setActive(active.load());
    engine.setOnline(online.load());
    engine.setBitWidth(bitWidth.load());
    engine.setTransmitTimecode(sendTimecode.load());
    engine.setTimeOffset(timeOffset.load());
    announce();
}

bool ZspLink::setActive(bool on) {
    if (on == active.load()) {
        engine.setActive(on);
        return true;
    }
    if (!on) leave();
    active.store(on);
    if (!on && online.load()) setOnline(false);
    engine.setActive(on);
    changed.store(true);
    announce();
    return true;
}

bool ZspLink::setOnline(bool on) {
    if (on && !active.load()) setActive(true);
    engine.setOnline(on);
    if (on != online.load()) {
        online.store(on);
        changed.store(true);
        announce();
    }
    return true;
}

bool ZspLink::setInputPort(std::int32_t port) {
    engine.setInput(port);
    inputPort.store(port);
    changed.store(true);
    announce();
    return true;
}

bool ZspLink::setOutputPort(std::int32_t port) {
    engine.setOutput(port);
    outputPort.store(port);
    changed.store(true);
    announce();
    return true;
}

bool ZspLink::setTimeOffset(std::int32_t offset) {
    engine.setTimeOffset(offset);
    timeOffset.store(offset);
    changed.store(true);
    announce();
    return true;
}

bool ZspLink::setBitWidth(std::int32_t bits) {
    bitWidth.store(bits);
    unsigned char payload[bitWidthSize] {};
    linkWrite<std::int32_t>(payload, 4, bits);
    writePacket(bitWidthPacket, static_cast<std::int32_t>(linkId.load()), payload, bitWidthSize);
    engine.setBitWidth(bits);
    return true;
}

int ZspLink::getNumInputPorts() {
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    engine.getNumPorts(&inputs, &outputs);
    return inputs;
}

int ZspLink::getNumOutputPorts() {
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    engine.getNumPorts(&inputs, &outputs);
    return outputs;
}

bool ZspLink::isInputPortValid(int index) {
    char name[64] {};
    std::int16_t info = 0;
    engine.getPortInfo(0, index, name, &info);
    return info != 0;
}

bool ZspLink::isOutputPortValid(int index) {
    char name[64] {};
    std::int16_t info = 0;
    engine.getPortInfo(1, index, name, &info);
    return info != 0;
}

void ZspLink::getInputPortInfo(int index, char* name) {
    std::int16_t info = 0;
    engine.getPortInfo(0, index, name, &info);
}

void ZspLink::getOutputPortInfo(int index, char* name) {
    std::int16_t info = 0;
    engine.getPortInfo(1, index, name, &info);
}

// ---------------------------------------------------------------------------------------
// Ring protocol

void ZspLink::writePacket(std::int32_t type, std::int32_t sender, const void* payload, int size) {
    packetsSent.fetch_add(1);
    engine.writePacket(payload, size, type, sender);
}

void ZspLink::writeEvent(double time, double sampleRate, const unsigned char* bytes, int running) {
    packetsSent.fetch_add(1);
    engine.writeEvent(time, sampleRate, bytes, running);
}

void ZspLink::clearPeers() {
    std::lock_guard guard(peerLock);
    if (!peers.empty()) changed.store(true);
    peers.clear();
}

void ZspLink::announce() {
    clearPeers();
    if (active.load()) writePacket(helloPacket, static_cast<std::int32_t>(linkId.load()), nullptr, 0);
}

void ZspLink::leave() {
    clearPeers();
    active.store(false);
    writePacket(goodbyePacket, static_cast<std::int32_t>(linkId.load()), nullptr, 0);
    std::this_thread::sleep_for(linkLeaveWait);
    if (&engine == &ZspLinkEngine::program()) storeCableTaken();
}

void ZspLink::sendInfo() {
    if (!active.load()) return;
    std::int32_t rate = 44100;
    engine.getSampleRate(&rate);
    std::int32_t inputLatency = 0;
    std::int32_t outputLatency = 0;
    engine.getLatencies(&inputLatency, &outputLatency);
    unsigned char payload[infoSize] {};
    linkWrite<double>(payload, 0, static_cast<double>(rate));
    linkWrite<std::int32_t>(payload, 16, online.load() ? 1 : 0);
    linkWrite<std::int32_t>(payload, 20, timeOffset.load());
    linkWrite<std::int32_t>(payload, 24, inputLatency);
    linkWrite<std::int32_t>(payload, 28, outputLatency);
    payload[47] = static_cast<unsigned char>(bitWidth.load());
    {
        std::lock_guard guard(peerLock);
        std::memcpy(payload + 48, machineName, nameSize);
    }
    payload[infoSize - 1] = '\0';
    infoDue.store(false);
    writePacket(infoPacket, static_cast<std::int32_t>(linkId.load()), payload, infoSize);
}

void ZspLink::startRingOrder() {
    unsigned char payload[ringOrderSize] {};
    linkWrite<std::int16_t>(payload, 0, 0);
    linkWrite<std::int16_t>(payload, 2, 1);
    linkWrite<std::int32_t>(payload, 4, static_cast<std::int32_t>(linkId.load()));
    writePacket(ringOrderPacket, static_cast<std::int32_t>(linkId.load()), payload, ringOrderSize);
}

void ZspLink::applyRingOrder(const std::int32_t* ids, int count) {
    const auto own = static_cast<std::int32_t>(linkId.load());
    bool ownPlaced = false;
    {
        std::lock_guard guard(peerLock);
        for (int i = 0; i < count; ++i) {
            for (ZspLinkPeer& peer : peers) {
                if (peer.linkId == ids[i]) {
                    peer.position = i;
                    ownPlaced = ownPlaced || peer.linkId == own;
                }
            }
        }
        const int size = static_cast<int>(peers.size());
        for (int i = 0; i < size; ++i) {
            if (peers[static_cast<std::size_t>(i)].position == i) continue;
            int found = -1;
            for (int j = i; j < size && found < 0; ++j)
                if (peers[static_cast<std::size_t>(j)].position == i) found = j;
            if (found < 0) break;
            std::swap(peers[static_cast<std::size_t>(i)], peers[static_cast<std::size_t>(found)]);
        }
    }
    if (ownPlaced) updateDefaultName();
    changed.store(true);
}

void ZspLink::sendLocators(bool force) {
    TGTransport* transport = TGTransport::get();
    if (transport == nullptr) return;
    const double rate = transport->getSampleRate();
    const TTimeDomain seconds;
    const double left = std::floor(transport->getLeftLocator().getValueIn(seconds) * rate + 0.5);
    const double right = std::floor(transport->getRightLocator().getValueIn(seconds) * rate + 0.5);
    const bool cycle = transport->isCycleOn();
    if (!force && left == lastLeftLocator && right == lastRightLocator && cycle == lastCycleOn) return;
    lastLeftLocator = left;
    lastRightLocator = right;
    lastCycleOn = cycle;
    unsigned char payload[locatorsSize] {};
    linkWrite<double>(payload, 0, left);
    linkWrite<double>(payload, 8, right);
    linkWrite<std::int32_t>(payload, 16, cycle ? 1 : 0);
    writePacket(locatorsPacket, static_cast<std::int32_t>(linkId.load()), payload, locatorsSize);
}

void ZspLink::sendTempo(bool force) {
    TGTransport* transport = TGTransport::get();
    TTempoTrack* tempoTrack = transport != nullptr ? transport->getTempoTrack() : nullptr;
    if (tempoTrack == nullptr) return;
    const double tempo = tempoTrack->getFixedTempo();
    const bool fixed = tempoTrack->isFixedMode();
    if (!force && tempo == lastTempo && fixed == lastFixedTempoOn) return;
    lastTempo = tempo;
    lastFixedTempoOn = fixed;
    unsigned char payload[tempoSize] {};
    linkWrite<double>(payload, 0, tempo);
    linkWrite<std::int32_t>(payload, 8, fixed ? 1 : 0);
    writePacket(tempoPacket, static_cast<std::int32_t>(linkId.load()), payload, tempoSize);
}

std::vector<ZspLinkPeer> ZspLink::copyPeers() const {
    std::lock_guard guard(peerLock);
    return peers;
}

int ZspLink::getPeerCount() const {
    std::lock_guard guard(peerLock);
    return static_cast<int>(peers.size());
}

ZspLinkPeer* ZspLink::findOrAddPeer(std::int32_t id) {
    for (ZspLinkPeer& peer : peers)
        if (peer.linkId == id) return &peer;
    if (static_cast<int>(peers.size()) >= maxPeers) return nullptr;
    peers.emplace_back();
    return &peers.back();
}

void ZspLink::receiveInfo(std::int32_t sender, const unsigned char* payload) {
    std::lock_guard guard(peerLock);
    ZspLinkPeer* peer = findOrAddPeer(sender);
    if (peer == nullptr) return;
    peer->sampleRate = linkRead<double>(payload, 0);
    peer->linkId = sender;
    peer->online = linkRead<std::int32_t>(payload, 16);
    peer->timeOffset = linkRead<std::int32_t>(payload, 20);
    peer->inputLatency = linkRead<std::int32_t>(payload, 24);
    peer->outputLatency = linkRead<std::int32_t>(payload, 28);
    peer->reserved = linkRead<std::int32_t>(payload, 32);
    peer->bitWidth = payload[47];
    std::memcpy(peer->name, payload + 48, nameSize);
    peer->name[nameSize - 1] = '\0';
    changed.store(true);
}

void ZspLink::receiveRingOrder(std::int32_t sender, const unsigned char* payload) {
    const auto own = static_cast<std::int32_t>(linkId.load());
    std::int16_t round = linkRead<std::int16_t>(payload, 0);
    std::int16_t count = linkRead<std::int16_t>(payload, 2);
    if (own == 0 || count < 0 || count > 63) return;
    std::int32_t ids[maxPeers] {};
    std::memcpy(ids, payload + 4, sizeof ids);
    if (sender == own) {
        if (round != 0) return;  // distributed to all: the round ends here
        applyRingOrder(ids, count);
        round = 1;
    } else if (round == 0) {
        ids[count] = own;
        ++count;
    } else {
        applyRingOrder(ids, count);
    }
    unsigned char forwarded[ringOrderSize] {};
    linkWrite<std::int16_t>(forwarded, 0, round);
    linkWrite<std::int16_t>(forwarded, 2, count);
    std::memcpy(forwarded + 4, ids, sizeof ids);
    writePacket(ringOrderPacket, sender, forwarded, ringOrderSize);
    if (infoDue.load()) sendInfo();
}

void ZspLink::receivePacket(const void* record) {
    const auto* bytes = static_cast<const unsigned char*>(record);
    packetsReceived.fetch_add(1);
    const auto size = linkRead<std::int32_t>(bytes, linkRecordSizeAt);
    const auto sender = linkRead<std::int32_t>(bytes, linkRecordSenderAt);
    const auto type = linkRead<std::int32_t>(bytes, linkRecordTypeAt);
    const unsigned char* payload = bytes + linkRecordPayloadAt;
    const int expected = payloadSizeOf(type);
    if (expected < 0) return;
    if (size != expected) {
        refused.fetch_add(1);
        return;
    }
    const auto own = static_cast<std::int32_t>(linkId.load());
    const bool fromOther = sender != own;
    switch (type) {
    case helloPacket:
        sendInfo();
        if (fromOther) {
            if (own != 0) writePacket(type, sender, nullptr, 0);
        } else {
            startRingOrder();
        }
        break;
    case infoPacket:
        receiveInfo(sender, payload);
        if (fromOther) {
            const int bits = payload[47];
            if (bits >= 2 && bits <= 24) setBitWidth(bits);
            writePacket(type, sender, payload, size);
        }
        break;
    case ringOrderPacket: receiveRingOrder(sender, payload); break;
    case locatorsPacket:
        if (!fromOther) break;
        if (TGTransport* transport = TGTransport::get()) {
            const double rate = transport->getSampleRate();
            const TTime left(TTimeDomain::samples, rate, linkRead<double>(payload, 0));
            const TTime right(TTimeDomain::samples, rate, linkRead<double>(payload, 8));
            transport->setLocators(left, right);
            transport->setCycle((linkRead<std::int32_t>(payload, 16) & 1) != 0);
        }
        writePacket(type, sender, payload, size);
        break;
    case bitWidthPacket:
        if (!fromOther) break;
        writePacket(type, sender, payload, size);
        bitWidth.store(linkRead<std::int32_t>(payload, 4));
        engine.setBitWidth(bitWidth.load());
        changed.store(true);
        break;
    case goodbyePacket:
        if (fromOther) announce();
        break;
    case tempoPacket:
        if (!fromOther) break;
        if (TGTransport* transport = TGTransport::get();
            transport != nullptr && transport->getTempoTrack() != nullptr) {
            transport->getTempoTrack()->setFixedTempo(static_cast<float>(linkRead<double>(payload, 0)));
            transport->getTempoTrack()->setFixedMode((linkRead<std::int32_t>(payload, 8) & 1) != 0);
        }
        writePacket(type, sender, payload, size);
        break;
    default: break;
    }
}

void ZspLink::receiveEvent(double time, int running, const unsigned char* bytes) {
    if (const EventReceiver receiver = eventReceiver.load()) receiver(time, running, bytes);
}

void ZspLink::receiverCallback(const void* record, void* context) {
    if (context != nullptr) static_cast<ZspLink*>(context)->receivePacket(record);
}

void ZspLink::eventCallback(double time, const unsigned char* bytes, int running, void* context) {
    if (context != nullptr) static_cast<ZspLink*>(context)->receiveEvent(time, running, bytes);
}
