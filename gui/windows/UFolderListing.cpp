#include "gui/windows/UFolderListing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uintmax_t kilobyte = 1024;

std::string normal(const std::string& path) {
    std::string result = std::filesystem::path(path).lexically_normal().string();
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result.empty() ? "/" : result;
}

}  // namespace

void UFolderListing::clear() {
    entries.clear();
    entries.push_back(Entry { parentName, true, 0, 0 });
}

void UFolderListing::add(const std::string& folder, const std::string& name, bool isFolder) {
    Entry entry { name, isFolder, 0, 0 };
    const std::string path = folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
    struct stat status { };
    if (stat(path.c_str(), &status) == 0 || lstat(path.c_str(), &status) == 0) {
        entry.size = isFolder ? 0 : static_cast<std::uintmax_t>(status.st_size);
        entry.modified = static_cast<std::int64_t>(status.st_mtime);
    }
    entries.push_back(std::move(entry));
}

// The way up stays first and the folders above the files whichever way the list is sorted,
// as desktop file dialogs keep them.
void UFolderListing::sortBy(int column, bool descendingOrder) {
    sortColumn = std::clamp(column, 0, columnCount - 1);
    descending = descendingOrder;
    const auto first = entries.begin() + (entries.empty() || entries.front().name != parentName ? 0 : 1);
    const auto compare = [this](const Entry& a, const Entry& b) {
        if (a.folder != b.folder) return a.folder;
        int order = 0;
        switch (sortColumn) {
        case sizeColumn: order = a.size < b.size ? -1 : (a.size > b.size ? 1 : 0); break;
        case typeColumn: order = typeText(a).compare(typeText(b)); break;
        case dateColumn: order = a.modified < b.modified ? -1 : (a.modified > b.modified ? 1 : 0); break;
        default: break;
        }
        if (order == 0) order = a.name.compare(b.name);
        return descending ? order > 0 : order < 0;
    };
    std::stable_sort(first, entries.end(), compare);
}

std::vector<std::string> UFolderListing::names() const {
    std::vector<std::string> result;
    result.reserve(entries.size());
    for (const Entry& entry : entries) result.push_back(entry.name);
    return result;
}

int UFolderListing::rowOf(const std::string& name) const {
    for (std::size_t row = 0; row < entries.size(); ++row)
        if (entries[row].name == name) return static_cast<int>(row);
    return -1;
}

std::string UFolderListing::sizeText(const Entry& entry) {
    if (entry.folder) return "";
    char text[32];
    if (entry.size < kilobyte) {
        std::snprintf(text, sizeof text, "%ju bytes", entry.size);
    } else if (entry.size < kilobyte * kilobyte) {
        std::snprintf(text, sizeof text, "%ju KB", (entry.size + kilobyte - 1) / kilobyte);
    } else if (entry.size < kilobyte * kilobyte * kilobyte) {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(entry.size) / (kilobyte * kilobyte));
    } else {
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(entry.size) / (kilobyte * kilobyte * kilobyte));
    }
    return text;
}

std::string UFolderListing::typeText(const Entry& entry) {
    if (entry.folder) return "Folder";
    const std::size_t dot = entry.name.find_last_of('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == entry.name.size()) return "File";
    std::string extension = entry.name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension + " File";
}

std::string UFolderListing::dateText(const Entry& entry) {
    if (entry.modified == 0 || entry.name == parentName) return "";
    const std::time_t time = static_cast<std::time_t>(entry.modified);
    std::tm local {};
    if (!localtime_r(&time, &local)) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::string UFolderListing::cellText(const Entry& entry, int column) {
    switch (column) {
    case nameColumn: return entry.name;
    case sizeColumn: return sizeText(entry);
    case typeColumn: return entry.name == parentName ? "" : typeText(entry);
    case dateColumn: return dateText(entry);
    default: return "";
    }
}

std::string UFolderListing::parentOf(const std::string& folder) {
    const std::string shown = normal(folder);
    const std::size_t slash = shown.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? "/" : shown.substr(0, slash);
}

std::vector<std::string> UFolderListing::chainOf(const std::string& folder) {
    std::vector<std::string> chain { normal(folder) };
    while (chain.back() != "/" && chain.back().front() == '/') chain.push_back(parentOf(chain.back()));
    return chain;
}

bool UFolderListing::isTypedPath(const std::string& typed) {
    if (typed.empty() || typed.front() == '"') return false;
    return typed.find('/') != std::string::npos || typed == "~";
}

std::string UFolderListing::resolveTyped(const std::string& folder, const std::string& typed, const std::string& home) {
    if (typed == "~") return normal(home);
    if (typed.rfind("~/", 0) == 0) return normal(home + typed.substr(1));
    if (!typed.empty() && typed.front() == '/') return normal(typed);
    return normal(folder.empty() || folder.back() == '/' ? folder + typed : folder + "/" + typed);
}

std::string UFolderListing::homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir == '/') return user->pw_dir;
    return "/";
}
