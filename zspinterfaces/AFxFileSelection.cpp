#include "zspinterfaces/AFxFileSelection.h"

#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AFxHostServices.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What the host handed out: texts, and path arrays with their length.
std::mutex allocationsLock;
std::map<const void*, std::size_t> allocations;

char* allocateText(const std::string& text) {
    char* buffer = new char[text.size() + 1];
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    std::lock_guard<std::mutex> hold(allocationsLock);
    allocations.emplace(buffer, 0);
    return buffer;
}

// Frees a text the host allocated; anything else is left alone.
void freeText(char* text) {
    {
        std::lock_guard<std::mutex> hold(allocationsLock);
        if (text == nullptr || allocations.erase(text) == 0) return;
    }
    delete[] text;
}

// Frees a path array the host allocated, with its texts.
void freePaths(char** list) {
    std::size_t count = 0;
    {
        std::lock_guard<std::mutex> hold(allocationsLock);
        const auto known = allocations.find(list);
        if (list == nullptr || known == allocations.end()) return;
        count = known->second;
        allocations.erase(known);
    }
    for (std::size_t i = 0; i < count; ++i) freeText(list[i]);
    delete[] list;
}

template <std::size_t size>
std::string terminated(const char (&field)[size]) {
    return std::string(field, strnlen(field, size));
}

AFxHostServices::FileRequest requestOf(const ZspFileSelection& selection) {
    AFxHostServices::FileRequest request;
    request.command = selection.command;
    request.title = terminated(selection.title);
    if (selection.initialFolder != nullptr)
        request.initialFolder.assign(selection.initialFolder,
                                     strnlen(selection.initialFolder, AFxFileSelection::folderLimit));
    const int count =
        selection.fileTypes != nullptr ? std::clamp(selection.fileTypeCount, 0, AFxFileSelection::fileTypeLimit) : 0;
    for (int i = 0; i < count; ++i) {
        ZspFileType type = selection.fileTypes[i];
        type.description[sizeof type.description - 1] = '\0';
        type.macType[sizeof type.macType - 1] = '\0';
        type.windowsExtension[sizeof type.windowsExtension - 1] = '\0';
        type.unixExtension[sizeof type.unixExtension - 1] = '\0';
        type.mimeType[sizeof type.mimeType - 1] = '\0';
        type.otherMimeType[sizeof type.otherMimeType - 1] = '\0';
        request.fileTypes.push_back(type);
    }
    return request;
}

void storeOnePath(ZspFileSelection& selection, const std::string& path) {
    if (selection.resultPath == nullptr) {
        selection.resultPath = allocateText(path);
        selection.resultPathSize = static_cast<std::int32_t>(path.size() + 1);
        selection.hostAllocated = 1;
    } else if (selection.resultPathSize > 0) {
        const std::size_t length = std::min(path.size(), static_cast<std::size_t>(selection.resultPathSize) - 1);
        std::memcpy(selection.resultPath, path.data(), length);
        selection.resultPath[length] = '\0';
    }
    selection.resultPathCount = 1;
}

void storePaths(ZspFileSelection& selection, const std::vector<std::string>& paths) {
    char** list = new char*[paths.size()];
    for (std::size_t i = 0; i < paths.size(); ++i) list[i] = allocateText(paths[i]);
    {
        std::lock_guard<std::mutex> hold(allocationsLock);
        allocations.emplace(list, paths.size());
    }
    selection.resultPaths = list;
    selection.resultPathCount = static_cast<std::int32_t>(paths.size());
}

}  // namespace

std::intptr_t AFxFileSelection::open(ZspFileSelection* selection, AFxHostServices* services) {
    if (selection == nullptr || selection->command < ZspSelectOpenFile || selection->command > ZspSelectFolder)
        return 0;
    const bool needsTypes = selection->command != ZspSelectFolder;
    if (needsTypes && (selection->fileTypeCount < 1 || selection->fileTypes == nullptr)) return 0;
    selection->resultPaths = nullptr;
    selection->resultPathCount = 0;
    selection->hostAllocated = 0;
    if (services == nullptr) return 0;
    const std::vector<std::string> paths = services->chooseFiles(requestOf(*selection));
    if (paths.empty()) return 0;
    if (selection->command == ZspSelectOpenFiles)
        storePaths(*selection, paths);
    else
        storeOnePath(*selection, paths.front());
    return 1;
}

std::intptr_t AFxFileSelection::close(ZspFileSelection* selection) {
    if (selection == nullptr) return 0;
    freePaths(selection->resultPaths);
    selection->resultPaths = nullptr;
    selection->resultPathCount = 0;
    if (selection->hostAllocated == 1) {
        freeText(selection->resultPath);
        selection->resultPath = nullptr;
        selection->resultPathSize = 0;
        selection->hostAllocated = 0;
    }
    return 1;
}
