#include "audiocd/AudioCDGrabber.h"

#include "audiocd/GrabListener.h"
#include "collect/FClass.h"
#include "storage/FDefaultPool.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

TARVEX_DEFINE_CLASS_NO_FACTORY(AudioCDGrabber, CmObject, 1)

namespace {

bool absolute(const char* value) {
    return value != nullptr && value[0] == '/';
}

// The music folder that xdg-user-dirs keeps in user-dirs.dirs:
// XDG_MUSIC_DIR="$HOME/Music".
std::string userDirsMusicFolder(const std::string& home) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string config = absolute(configHome) ? configHome : home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    const std::string key = "XDG_MUSIC_DIR=\"";
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return {};
}

std::string musicFolder() {
    if (const char* value = std::getenv("XDG_MUSIC_DIR"); absolute(value)) return value;
    const char* homeValue = std::getenv("HOME");
    const std::string home = absolute(homeValue) ? homeValue : "/";
    const std::string music = userDirsMusicFolder(home);
    return music.empty() ? home : music;
}

}  // namespace

AudioCDGrabber::AudioCDGrabber() : listener(std::make_unique<GrabListener>()), destination(defaultDestination()) {
    global = this;
}

AudioCDGrabber::~AudioCDGrabber() {
    if (global == this) global = nullptr;
}

bool hasCDGrabber() {
    return AudioCDGrabber::getGlobal() != nullptr;
}

FNPath AudioCDGrabber::defaultDestination() {
    std::string folder = musicFolder();
    if (folder.back() != '/') folder += '/';
    return FNPath((folder + defaultBaseName + ".wav").c_str(), FNPath::fileKind);
}

bool AudioCDGrabber::selectDrive(int index) {
    if (index > getDriveCount() - 1) return false;
    if (index == driveIndex) return true;
    driveIndex = static_cast<std::int16_t>(index);
    clearTable();
    return true;
}

void AudioCDGrabber::setListener(std::unique_ptr<GrabListener> newListener) {
    listener = std::move(newListener);
}

GrabTrackEntry* AudioCDGrabber::entry(int track) {
    if (track < 0) track = 0;
    if (track >= maxTracks) return nullptr;
    if (track >= static_cast<int>(tracks.size())) tracks.resize(static_cast<std::size_t>(track) + 1);
    return &tracks[static_cast<std::size_t>(track)];
}

int AudioCDGrabber::getTableSize() {
    std::lock_guard lock(tableLock);
    return static_cast<int>(tracks.size());
}

void AudioCDGrabber::resetTable(int count) {
    std::lock_guard lock(tableLock);
    tracks.assign(static_cast<std::size_t>(count < 0 ? 0 : count), GrabTrackEntry {});
}

void AudioCDGrabber::setGrabStart(int track, std::int32_t sectors) {
    std::lock_guard lock(tableLock);
    if (GrabTrackEntry* e = entry(track)) e->grabStart = sectors;
}

void AudioCDGrabber::setGrabLength(int track, std::int32_t sectors) {
    std::lock_guard lock(tableLock);
    if (GrabTrackEntry* e = entry(track)) e->grabLength = sectors;
}

void AudioCDGrabber::resetGrabRange(int track) {
    std::lock_guard lock(tableLock);
    if (GrabTrackEntry* e = entry(track)) {
        e->grabStart = 0;
        e->grabLength = GrabTrackEntry::toTrackEnd;
    }
}

std::int32_t AudioCDGrabber::getGrabStart(int track) {
    std::lock_guard lock(tableLock);
    const GrabTrackEntry* e = entry(track);
    return e ? e->grabStart : 0;
}

std::int32_t AudioCDGrabber::getGrabLength(int track) {
    std::int32_t length = GrabTrackEntry::toTrackEnd;
    {
        std::lock_guard lock(tableLock);
        if (const GrabTrackEntry* e = entry(track)) length = e->grabLength;
    }
    return length == GrabTrackEntry::toTrackEnd ? getTrackLength(track) : length;
}

void AudioCDGrabber::setTrackName(int track, const char* text) {
    std::string chars(text != nullptr ? text : "");
    for (char& c : chars) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '/' || byte < 0x20 || byte == 0x7F) c = '_';
    }
    if (chars == "." || chars == "..") chars = "_";
    CmText name(chars.c_str());
    // Room for a number and the extension that the grab adds.
    FPath::cutText(name, FPath::maxNameLength - 8);
    std::lock_guard lock(tableLock);
    if (GrabTrackEntry* e = entry(track)) e->name = name;
}

void AudioCDGrabber::getTrackFileName(int track, CmText& text) {
    {
        std::lock_guard lock(tableLock);
        const GrabTrackEntry* e = entry(track);
        if (e != nullptr && !e->name.isEmpty()) {
            text = e->name;
            return;
        }
        destination.getBaseName(text);
    }
    char number[16];
    std::snprintf(number, sizeof number, trackNumberFormat, (track < 0 ? 0 : track) + 1);
    text.append(number);
}

void AudioCDGrabber::selectTrack(int track, bool on) {
    std::lock_guard lock(tableLock);
    if (GrabTrackEntry* e = entry(track)) e->selected = on;
}

void AudioCDGrabber::selectAllTracks(bool on) {
    std::lock_guard lock(tableLock);
    for (GrabTrackEntry& e : tracks) e.selected = on;
}

bool AudioCDGrabber::isTrackSelected(int track) {
    std::lock_guard lock(tableLock);
    const GrabTrackEntry* e = entry(track);
    return e != nullptr && e->selected;
}

bool AudioCDGrabber::hasSelection() {
    std::lock_guard lock(tableLock);
    for (const GrabTrackEntry& e : tracks)
        if (e.selected) return true;
    return false;
}

void AudioCDGrabber::setDestination(const FNPath& path) {
    std::lock_guard lock(tableLock);
    destination = path;
}

FNPath AudioCDGrabber::getDestination() {
    std::lock_guard lock(tableLock);
    return destination;
}

void AudioCDGrabber::loadSettings() {
    std::int32_t drive = 0;
    std::int32_t speed = -1;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        defaults->readInt(settingsSection, driveKey, drive);
        defaults->readInt(settingsSection, speedKey, speed);
    }
    driveIndex = -1;
    if (!selectDrive(drive) || speed < 0 || speed >= getSpeedCount()) speed = getSpeedCount() - 1;
    setSpeed(speed);
}

void AudioCDGrabber::storeSettings() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        defaults->setInt(settingsSection, driveKey, getDriveIndex());
        defaults->setInt(settingsSection, speedKey, getSpeedIndex());
    }
}
