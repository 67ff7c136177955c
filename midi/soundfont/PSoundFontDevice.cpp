#include "midi/soundfont/PSoundFontDevice.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "gui/menus/UMenu.h"
#include "gui/windows/UAlert.h"
#include "midi/PMidiEvent.h"
#include "midi/PMidiOutput.h"
#include "midi/PMidiString.h"
#include "midi/soundfont/PSoundFontInput.h"
#include "midi/soundfont/PSoundFontPanel.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/soundfont/SoundFontManager.h"
#include "platform/soundfont/SoundFontSynth.h"
#include "storage/FDefaultPool.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

TARVEX_DEFINE_CLASS(PSoundFontDevice, PMidiInstrument, 0)

namespace {

const FInitializer soundFontDeviceHook(&PSoundFontDevice::startUp, PSoundFontDevice::startUpHookName,
                                       "PJackMidiDevice");

// Devices and their panels are kept by the studio and the desktop.
constexpr std::uint32_t studioFlags { 3 };

CmObject* createPanel(void* device) {
    return static_cast<PSoundFontDevice*>(device)->openWindow(PSoundFontDevice::panelKind);
}

bool isRegularFile(const std::string& path) {
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool hasExtension(const std::string& path, const char* extension) {
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    return strcasecmp(path.c_str() + dot + 1, extension) == 0;
}

void alert(const char* text) {
    UAlert::show(text);
}

void alertWithError(const char* text, const CmText& error) {
    std::string full(text);
    full += error.getChars();
    UAlert::show(full.c_str());
}

const FFileType* fileType(const char* name) {
    return FFileType::findByName(name);
}

// A dialog for one file type; null when cancelled.
FNPath* askForFile(const char* title, const char* typeName, bool saving) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    const FFileType* type = fileType(typeName);
    if (!files || !type) return nullptr;
    CmArray types;
    types.add(type->clone());
    if (saving) {
        int chosen = 0;
        return files->saveFileDialogWithTypes(title, &types, 0, nullptr, &chosen);
    }
    return files->openFileDialogWithTypes(title, &types, 0, nullptr);
}

}  // namespace

PSoundFontDevice::PSoundFontDevice(const char* name, int deviceId) : PMidiInstrument(name), deviceId(deviceId) {
    bankList.fill(-1);
    addInput(new PSoundFontInput(this, name), true);
    addOutput(new PMidiOutput(this, name), false);
}

PSoundFontDevice::~PSoundFontDevice() {
    if (panel) panel->removeDependent(this);
}

SoundFontSynth* PSoundFontDevice::synth() const {
    return SoundFontManager::getDevice(deviceId);
}

bool PSoundFontDevice::startUp() {
    registerFileTypes();
    // No device kind of the Device Setup: a device stands for a synthesizer found at start, and
    // one made by hand would stand for none.
    PStudio* studio = PStudio::get();
    if (!studio) return true;
    for (int index = 0; index < SoundFontManager::getDeviceCount(); ++index) {
        SoundFontSynth* found = SoundFontManager::getDevice(index);
        auto* device = new PSoundFontDevice(found->getName().c_str(), index);
        studio->addDevice(device, studioFlags);
        studio->addPanelMaker(found->getName().c_str(), device, &createPanel);
        device->release();
    }
    return true;
}

bool PSoundFontDevice::registerFileTypes() {
    if (!FFileType::findByName("sf2")) {
        FFileType bank(bankFileType, "SF2 ", "sf2");
        FFileType::registerType(&bank);
    }
    if (!FFileType::findByName("sfs")) {
        FFileType set(setFileType, "SFS ", "sfs");
        FFileType::registerType(&set);
    }
    return true;
}

bool PSoundFontDevice::activate() {
    SoundFontSynth* found = synth();
    if (!found || !found->open()) return false;
    PStudio* studio = PStudio::get();
    PDevice* jack = studio ? studio->findDeviceByName(interfaceName) : nullptr;
    // The synthesizer's port is the interface's input of the JACK name the synthesizer reports.
    PPort* port = jack ? jack->findInput(found->getMidiPort().c_str()) : nullptr;
    if (port && getNumOutputs() > 0 && getOutput(0)->connect(port)) {
        synthPort = port;
        // Only this device plays into it; no track picks it.
        studio->unregisterPort(port);
    }
    std::int32_t stored = 0;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal();
        defaults && defaults->readInt(getNameText().getChars(), storeKey, stored))
        flags = stored ? flags | storeInProjectFlag : flags & ~storeInProjectFlag;
    return true;
}

bool PSoundFontDevice::deactivate() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->setInt(getNameText().getChars(), storeKey, isStoredInProject() ? 1 : 0);
    if (SoundFontSynth* found = synth()) found->close();
    if (synthPort) {
        if (PStudio* studio = PStudio::get()) studio->registerPort(synthPort);
        synthPort = nullptr;
    }
    for (int index = 0; index < getNumInputs(); ++index) getInput(index)->disconnectAll();
    for (int index = 0; index < getNumOutputs(); ++index) getOutput(index)->disconnectAll();
    return true;
}

void PSoundFontDevice::setStoredInProject(bool store) {
    flags = store ? flags | storeInProjectFlag : flags & ~storeInProjectFlag;
    setModified();
}

int PSoundFontDevice::handleMessage(FMessage* message) {
    if (!message->isNamed("ConnectMidiThru") && !message->isNamed("DisconnectMidiThru")) return 0;
    PPort* output = getNumOutputs() > 0 ? getOutput(0) : nullptr;
    PPort* target = output && output->getConnectionCount() > 0 ? output->getConnection(0) : nullptr;
    PDevice* owner = target ? target->getDevice() : nullptr;
    if (!owner) return 0;
    message->addObjectAttribute("Input", target, false);
    return owner->handleMessage(message);
}

CmObject* PSoundFontDevice::openWindow(int kind) {
    if (kind != panelKind) return panel;
    if (panel) {
        panel->select();
        return panel;
    }
    panel = new PSoundFontPanel(this);
    panel->addDependent(this);
    panel->show();
    return panel;
}

void PSoundFontDevice::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == panel && message == PSoundFontPanel::closingMessage) {
        panel->removeDependent(this);
        panel = nullptr;
        return;
    }
    PMidiInstrument::update(sender, message);
}

bool PSoundFontDevice::bankNameOf(int bankNumber, std::string& name) const {
    SoundFontSynth* found = synth();
    if (!found) return false;
    name = found->getBankName(bankNumber);
    return !name.empty();
}

int PSoundFontDevice::buildBankList() {
    bankCount = 0;
    bankList.fill(-1);
    SoundFontSynth* found = synth();
    if (!found) return 0;
    std::string name;
    for (int number = 0; number <= highestBank; ++number)
        if (found->isLoaded(number) && bankNameOf(number, name))
            bankList[static_cast<std::size_t>(bankCount++)] = static_cast<std::int16_t>(number);
    if (bankCount < listCapacity && found->isLoaded(SoundFontSynth::percussionBank) &&
        bankNameOf(SoundFontSynth::percussionBank, name))
        bankList[static_cast<std::size_t>(bankCount++)] = static_cast<std::int16_t>(SoundFontSynth::percussionBank);
    return bankCount;
}

int PSoundFontDevice::bankAt(int index) const {
    if (bankCount < 0) const_cast<PSoundFontDevice*>(this)->buildBankList();
    if (index < 0 || index >= bankCount) return -1;
    return bankList[static_cast<std::size_t>(index)];
}

int PSoundFontDevice::getBankCount(int /*channel*/) const {
    if (bankCount < 0) const_cast<PSoundFontDevice*>(this)->buildBankList();
    return bankCount;
}

bool PSoundFontDevice::getBankName(int /*channel*/, int bank, CmText& name) const {
    const int number = bankAt(bank);
    std::string text;
    if (number < 0 || !bankNameOf(number, text)) return false;
    name = text.c_str();
    return true;
}

bool PSoundFontDevice::fillBankMenu(int channel, UMenu* menu) const {
    bool added = false;
    CmText name;
    for (int index = 0; menu && index < listCapacity; ++index)
        if (getBankName(channel, index, name)) {
            menu->appendItem(name.getChars(), index, nullptr);
            added = true;
        }
    return added;
}

PMidiString* PSoundFontDevice::createBankSelect(int /*channel*/, int bank) const {
    const int number = bankAt(bank);
    if (number < 0) return nullptr;
    auto* messages = new PMidiString();
    messages->add(new PMidiEvent(0xB0, 0, static_cast<std::uint8_t>(number & 0x7F)));
    return messages;
}

bool PSoundFontDevice::getProgramName(int /*channel*/, int bank, int program, CmText& name) const {
    const int number = bankAt(bank);
    if (number < 0) return false;
    SoundFontSynth* found = synth();
    const std::string text = found ? found->getPresetName(number, program) : std::string();
    name = text.empty() ? "Empty" : text.c_str();
    return true;
}

bool PSoundFontDevice::fillProgramMenu(int /*channel*/, int bank, UMenu* menu) const {
    const int number = bankAt(bank);
    SoundFontSynth* found = synth();
    if (number < 0 || !found || !menu) return false;
    bool added = false;
    for (int program = 0; program < programCount; ++program) {
        const std::string text = found->getPresetName(number, program);
        if (text.empty()) continue;
        menu->appendItem(text.c_str(), program, nullptr);
        added = true;
    }
    return added;
}

PMidiString* PSoundFontDevice::createProgramChange(int /*channel*/, int /*bank*/, int program) const {
    auto* messages = new PMidiString();
    messages->add(new PMidiEvent(0xC0, static_cast<std::uint8_t>(program & 0x7F), 255));
    return messages;
}

int PSoundFontDevice::findFreeBank() const {
    SoundFontSynth* found = synth();
    for (int number = 1; found && number <= highestBank; ++number)
        if (!found->isLoaded(number)) return number;
    return -1;
}

bool PSoundFontDevice::loadBank(const char* path, int bank) {
    SoundFontSynth* found = synth();
    if (!found || buildBankList() >= highestBank) return false;
    if (bank < 0) bank = findFreeBank();
    if (bank < 0) return false;
    std::string file;
    if (path) {
        file = path;
    } else {
        FNPath* chosen = askForFile("Load Soundfont Bank", bankFileType, false);
        if (!chosen) return false;
        CmText full;
        chosen->getFullPath(full);
        file = full.getChars();
        chosen->release();
    }
    const int answer = found->loadBank(bank, file);
    if (answer != 0) {
        alert(answer == SoundFontSynth::noMemory ? "Not enough memory to load soundfont" : "Could not load soundfont");
        return false;
    }
    buildBankList();
    return true;
}

bool PSoundFontDevice::clearBank(int index) {
    const int number = bankAt(index);
    SoundFontSynth* found = synth();
    if (number < 0 || !found || !found->clearBank(number)) return false;
    buildBankList();
    return true;
}

bool PSoundFontDevice::reloadBank(int index) {
    const int number = bankAt(index);
    SoundFontSynth* found = synth();
    if (number < 0 || !found) return false;
    const std::string path = found->getBankPath(number);
    if (path.empty()) return false;
    found->clearBank(number);
    if (found->loadBank(number, path) != 0) alert("Could not reload bank");
    buildBankList();
    return true;
}

bool PSoundFontDevice::editBank(int index) {
    const int number = bankAt(index);
    SoundFontSynth* found = synth();
    if (number < 0 || !found) return false;
    const std::string path = found->getBankPath(number);
    // Only an existing SoundFont file is handed to the desktop, as one argument, never through a shell.
    if (path.empty() || !hasExtension(path, "sf2") || !isRegularFile(path)) return false;
    return ProcessLauncher::start({ "xdg-open", path });
}

bool PSoundFontDevice::clearPreset(int index, int preset) {
    const int number = bankAt(index);
    SoundFontSynth* found = synth();
    if (number < 0 || !found) return false;
    found->clearPreset(number, preset);
    return true;
}

bool PSoundFontDevice::writeSet(FStream* stream) const {
    if (!stream->writeUInt32(setMagic)) return false;
    if (!isStoredInProject()) return stream->writeInt32(0);
    const std::int64_t countAt = stream->tell();
    if (!stream->writeInt32(0)) return false;
    SoundFontSynth* found = synth();
    std::int32_t count = 0;
    for (int number = 1; found && number <= highestBank; ++number) {
        const std::string path = found->getBankPath(number);
        if (path.empty()) continue;
        const auto length = static_cast<std::int32_t>(path.size() + 1);
        if (!stream->writeInt32(number) || !stream->writeInt32(length) || !stream->writeBytes(path.c_str(), length))
            return false;
        ++count;
    }
    const std::int64_t end = stream->tell();
    stream->seek(countAt, 0);
    const bool written = stream->writeInt32(count);
    stream->seek(end, 0);
    return written;
}

// The whole record is parsed before any bank changes: a damaged record changes nothing.
bool PSoundFontDevice::readSet(FStream* stream) {
    std::uint32_t magic = 0;
    std::int32_t count = 0;
    if (!stream->readUInt32(magic) || magic != setMagic || !stream->readInt32(count) || count < 0 ||
        count > highestBank)
        return true;
    std::vector<std::pair<int, std::string>> entries;
    for (std::int32_t index = 0; index < count; ++index) {
        std::int32_t number = 0;
        std::int32_t length = 0;
        if (!stream->readInt32(number) || !stream->readInt32(length)) return true;
        if (length < 1 || length > pathLimit || length > stream->remaining()) return true;
        std::string path(static_cast<std::size_t>(length), '\0');
        if (!stream->readBytes(path.data(), length)) return true;
        path.resize(std::strlen(path.c_str()));
        if (number >= 1 && number <= highestBank) entries.emplace_back(number, path);
    }
    if (SoundFontSynth* found = synth()) {
        for (int number = 1; number <= highestBank; ++number) found->clearBank(number);
        for (const auto& [number, path] : entries) found->loadBank(number, path);
    }
    buildBankList();
    return true;
}

bool PSoundFontDevice::readFrom(FArchive* archive) {
    FStream* stream = archive ? archive->getStream() : nullptr;
    if (!stream) return false;
    readSet(stream);
    return archive->getError() == 0;
}

bool PSoundFontDevice::writeTo(FArchive* archive) const {
    FStream* stream = archive ? archive->getStream() : nullptr;
    return stream && writeSet(stream) && archive->getError() == 0;
}

bool PSoundFontDevice::saveSet(const char* path) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (!files) return false;
    FNPath* target = path ? new FNPath(path, FNPath::fileKind) : askForFile("Save Soundfont Set", setFileType, true);
    if (!target) return false;
    int error = 0;
    CmText errorText;
    // An existing set stays as it is: the new one then goes beside it under a unique name.
    FFileStream* stream = files->createUniqueFile(target, FFileStream::writeAccess, &error, &errorText);
    if (!stream) {
        alertWithError("Could not create soundfont set. ", errorText);
        target->release();
        return false;
    }
    const bool written = writeSet(stream) && stream->close();
    if (!written) {
        CmText text;
        FNFileSystem::errorTextFor(errno, text);
        alertWithError("Could not write soundfont set. ", text);
        files->deleteFile(target);
    }
    stream->release();
    target->release();
    return written;
}

bool PSoundFontDevice::loadSet(const char* path) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    if (!files) return false;
    FNPath* source = path ? new FNPath(path, FNPath::fileKind) : askForFile("Load Soundfont Set", setFileType, false);
    if (!source) return false;
    FFileStream stream(source, FFileStream::readAccess);
    if (!stream.open(FFileStream::openExisting)) {
        CmText text;
        FNFileSystem::errorTextFor(errno, text);
        alertWithError("Could not open soundfont set. ", text);
        source->release();
        return false;
    }
    readSet(&stream);
    stream.close();
    source->release();
    return true;
}
