#include "devices/PAudioChannel.h"

#include "collect/FClass.h"
#include "devices/PAudioDevice.h"
#include "devices/PAudioSegment.h"
#include "devices/PRecordedTakes.h"
#include "gui/windows/UAlert.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>

TARVEX_DEFINE_CLASS_NO_FACTORY(PAudioChannel, PChannel, 0)

namespace {

// Cuts at most `limit` bytes without splitting a UTF-8 sequence.
std::string cutOnCharacter(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

PAudioChannel::PAudioChannel(PAudioDevice* device, int index) : PChannel("", device, index) {
}

PAudioChannel::~PAudioChannel() {
    if (recordingSegment != nullptr) recordingSegment->release();
    if (recordFile != nullptr) recordFile->release();
}

PAudioDevice* PAudioChannel::audioDevice() const {
    return static_cast<PAudioDevice*>(getDevice());
}

// A record name can never leave the record folder nor read as an option: no '/', NUL or
// control characters, no "..", no leading '-'.
CmText PAudioChannel::safeRecordName(const char* text) {
    std::string name;
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\') continue;
        name.push_back(*c);
    }
    for (std::size_t at = name.find(".."); at != std::string::npos; at = name.find("..")) name.erase(at, 2);
    while (!name.empty() && name.front() == '-') name.erase(0, 1);
    return CmText(cutOnCharacter(name, recordNameLimit).c_str());
}

CmText PAudioChannel::nextTakeName() {
    std::string base(recordName.getChars());
    for (char& c : base)
        if (c == '.') c = '_';
    char name[recordNameLimit * 2 + 16];
    std::snprintf(name, sizeof name, takeFormat, base.c_str(), takeCounter++);
    return CmText(name);
}

// Created exclusively: a take number whose file exists is passed over, never reused.
bool PAudioChannel::createRecordFile(const char* folder, bool alert) {
    {
        const std::lock_guard hold(audioDevice()->recordLock());
        if (recordFile != nullptr) return true;
        FFileSystem* files = audioDevice()->getFileSystem();
        if (files == nullptr || folder == nullptr) return false;
        const std::string extension = audioDevice()->recordExtension();
        for (;;) {
            const std::string path = std::string(folder) + "/" + nextTakeName().getChars() + extension;
            // The stream keeps a reference to its path.
            auto* file = new FNPath(path.c_str(), FNPath::fileKind);
            recordFile = files->createFile(file, FFileStream::writeAccess | FFileStream::createExclusive);
            const bool taken = recordFile == nullptr && files->exists(file);
            file->release();
            if (recordFile != nullptr) {
                recordPath = CmText(path.c_str());
                PRecordedTakes::placeholderOpened(path);
                return true;
            }
            if (!taken) break;
        }
    }
    // The alert's loop runs other code of this thread: it must not hold the record lock.
    if (alert) UAlert::show(createFailedText);
    return false;
}

bool PAudioChannel::hasRecordFile() const {
    const std::lock_guard hold(audioDevice()->recordLock());
    return recordFile != nullptr;
}

CmText PAudioChannel::getRecordPath() const {
    const std::lock_guard hold(audioDevice()->recordLock());
    return recordPath;
}

FSharedHolder<FFileStream> PAudioChannel::getRecordFile() const {
    const std::lock_guard hold(audioDevice()->recordLock());
    if (recordFile != nullptr) recordFile->retain();
    return FSharedHolder<FFileStream>(recordFile);
}

FSharedHolder<PAudioSegment> PAudioChannel::getRecordingSegment() const {
    const std::lock_guard hold(audioDevice()->recordLock());
    if (recordingSegment != nullptr) recordingSegment->retain();
    return FSharedHolder<PAudioSegment>(recordingSegment);
}

FSharedHolder<PAudioSegment> PAudioChannel::openRecordingSegment(double time) {
    const std::lock_guard hold(audioDevice()->recordLock());
    if (recordingSegment != nullptr || recordFile == nullptr) return {};
    recordingSegment = new PAudioSegment(recordFile);
    recordingSegment->setStart(time);
    recordingSegment->setFlag(PAudioSegment::recordingFlag, true);
    recordingSegment->retain();
    return FSharedHolder<PAudioSegment>(recordingSegment);
}

FSharedHolder<PAudioSegment> PAudioChannel::closeRecordingSegment() {
    const std::lock_guard hold(audioDevice()->recordLock());
    return FSharedHolder<PAudioSegment>(std::exchange(recordingSegment, nullptr));
}

bool PAudioChannel::discardRecordFile() {
    const std::lock_guard hold(audioDevice()->recordLock());
    if (recordFile == nullptr) return true;
    if (audioDevice()->isRecording()) return false;
    FFileSystem* files = audioDevice()->getFileSystem();
    files->closeFile(recordFile);
    recordFile = nullptr;
    FNPath file(recordPath.getChars(), FNPath::fileKind);
    files->deleteFile(&file);
    PRecordedTakes::placeholderClosed(recordPath.getChars());
    recordPath = CmText();
    return true;
}

void PAudioChannel::keepRecordFile() {
    const std::lock_guard hold(audioDevice()->recordLock());
    if (recordFile == nullptr) return;
    audioDevice()->getFileSystem()->closeFile(recordFile);
    recordFile = nullptr;
    PRecordedTakes::placeholderClosed(recordPath.getChars());
    PRecordedTakes::recorded(recordPath.getChars());
    recordPath = CmText();
}

void PAudioChannel::setRecordName(const char* text) {
    {
        const std::lock_guard hold(audioDevice()->recordLock());
        recordName = safeRecordName(text);
        takeCounter = 0;
        // Only a channel made ready to record holds a file; naming one that never
        // records leaves nothing in the record folder.
        if (recordFile == nullptr || audioDevice()->isRecording()) return;
        if (renewRecordFile()) return;
    }
    UAlert::show(createFailedText);
}

void PAudioChannel::setStereo(bool on) {
    {
        const std::lock_guard hold(audioDevice()->recordLock());
        if (stereo == on) return;
        stereo = on;
        if (recordFile == nullptr) return;
        if (renewRecordFile()) return;
    }
    UAlert::show(createFailedText);
}

// Called with the record lock held; answers false when a new file could not be made.
bool PAudioChannel::renewRecordFile() {
    discardRecordFile();
    const CmText folder = audioDevice()->getRecordFolder();
    return folder.getLength() == 0 || createRecordFile(folder.getChars(), false);
}

void PAudioChannel::stampRecordTimesOnce() {
    const std::lock_guard hold(audioDevice()->recordLock());
    if (!recordDate.hasDate()) stampRecordTimes();
}

CmDate PAudioChannel::getRecordDate() const {
    const std::lock_guard hold(audioDevice()->recordLock());
    return recordDate;
}

CmTime PAudioChannel::getRecordTime() const {
    const std::lock_guard hold(audioDevice()->recordLock());
    return recordTime;
}

void PAudioChannel::stampRecordTimes() {
    const std::lock_guard hold(audioDevice()->recordLock());
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    recordDate = CmDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    recordTime = CmTime(local.tm_hour, local.tm_min, local.tm_sec);
}
