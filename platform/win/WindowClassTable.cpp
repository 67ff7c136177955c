#include "platform/win/WindowClassTable.h"

#include <algorithm>
#include <cctype>

namespace win {

std::string WindowClassTable::foldName(const std::string& name) {
    std::string folded = name;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

WindowClassTable::Entry* WindowClassTable::find(const std::string& name) {
    const auto found = entries.find(foldName(name));
    return found == entries.end() ? nullptr : found->second.get();
}

const WindowClassTable::Entry* WindowClassTable::find(const std::string& name) const {
    const auto found = entries.find(foldName(name));
    return found == entries.end() ? nullptr : found->second.get();
}

std::uint16_t WindowClassTable::add(const WindowClass& windowClass) {
    if (windowClass.name.empty() || windowClass.procedure == nullptr || find(windowClass.name) != nullptr ||
        nextNumber == 0) {
        return 0;
    }
    auto entry = std::make_unique<Entry>();
    entry->info = windowClass;
    entry->number = nextNumber++;
    const std::uint16_t number = entry->number;
    entries.emplace(foldName(windowClass.name), std::move(entry));
    return number;
}

bool WindowClassTable::remove(const std::string& name) {
    const Entry* entry = find(name);
    if (entry == nullptr || entry->windowCount > 0) {
        return false;
    }
    entries.erase(foldName(name));
    return true;
}

}  // namespace win
