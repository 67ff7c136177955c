#include "devices/PRecordedTakes.h"

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "storage/FFileIterator.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

// Channels open and keep takes on the transport's thread, projects ask on the GUI's.
std::mutex takesLock;
std::vector<std::string> openPlaceholders;
std::vector<std::string> unsavedTakes;

std::atomic<PRecordedTakes::NoSamplesTest> noSamplesTest { nullptr };

constexpr const char* takeExtensions[] { "wav", "aif", "aiff" };

void addOnce(std::vector<std::string>& list, const std::string& path) {
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

void removeFrom(std::vector<std::string>& list, const std::string& path) {
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
}

bool isUnsaved(const std::string& path) {
    const std::lock_guard<std::mutex> hold(takesLock);
    return std::find(unsavedTakes.begin(), unsavedTakes.end(), path) != unsavedTakes.end();
}

bool hasTakeExtension(const FNPath& path) {
    CmText extension;
    if (!path.getExtension(extension)) return false;
    std::string lower(extension.getChars());
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return std::find(std::begin(takeExtensions), std::end(takeExtensions), lower) != std::end(takeExtensions);
}

}  // namespace

void PRecordedTakes::placeholderOpened(const std::string& path) {
    const std::lock_guard<std::mutex> hold(takesLock);
    addOnce(openPlaceholders, path);
}

void PRecordedTakes::placeholderClosed(const std::string& path) {
    const std::lock_guard<std::mutex> hold(takesLock);
    removeFrom(openPlaceholders, path);
}

bool PRecordedTakes::isPlaceholder(const std::string& path) {
    const std::lock_guard<std::mutex> hold(takesLock);
    return std::find(openPlaceholders.begin(), openPlaceholders.end(), path) != openPlaceholders.end();
}

void PRecordedTakes::recorded(const std::string& path) {
    const std::lock_guard<std::mutex> hold(takesLock);
    addOnce(unsavedTakes, path);
}

std::vector<std::string> PRecordedTakes::unsaved() {
    const std::lock_guard<std::mutex> hold(takesLock);
    return unsavedTakes;
}

void PRecordedTakes::forget(const std::string& path) {
    const std::lock_guard<std::mutex> hold(takesLock);
    removeFrom(unsavedTakes, path);
}

void PRecordedTakes::setNoSamplesTest(NoSamplesTest test) {
    noSamplesTest.store(test);
}

int PRecordedTakes::removeEmptyLeftovers(FFileSystem* files, const std::string& folder) {
    if (files == nullptr || folder.empty()) return 0;
    FNPath where(folder.c_str(), FNPath::folderKind);
    FSharedHolder<FFileIterator> entries(files->createIterator(&where));
    if (!entries) return 0;
    std::vector<FSharedHolder<FNPath>> empty;
    while (FNPath* entry = entries->next()) {
        if (!entry->isFile() || !hasTakeExtension(*entry)) continue;
        // This run's own files are not a killed run's leftovers.
        const std::string path = entry->fullPath().getChars();
        if (isPlaceholder(path) || isUnsaved(path)) continue;
        const NoSamplesTest test = noSamplesTest.load();
        if (files->getFileSize(entry) != 0 && !(test && test(path.c_str()))) continue;
        empty.emplace_back(new FNPath(*entry));
    }
    int removed = 0;
    for (const auto& path : empty)
        if (files->deleteFile(path.get())) ++removed;
    return removed;
}
