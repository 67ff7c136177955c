#include "platform/win/AtomTable.h"

#include <strings.h>

namespace win {

namespace {

constexpr int maxAtoms = 0x10000 - AtomTable::firstAtom;

}  // namespace

int AtomTable::indexOf(const std::string& name) const {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].references > 0 && strcasecmp(entries[i].name.c_str(), name.c_str()) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::uint16_t AtomTable::add(const std::string& name) {
    if (name.size() > maxNameLength) {
        return 0;
    }
    std::lock_guard<std::mutex> guard(lock);
    int index = indexOf(name);
    if (index < 0) {
        for (std::size_t i = 0; i < entries.size() && index < 0; ++i) {
            if (entries[i].references == 0) {
                index = static_cast<int>(i);
            }
        }
        if (index < 0) {
            if (static_cast<int>(entries.size()) >= maxAtoms) {
                return 0;
            }
            entries.emplace_back();
            index = static_cast<int>(entries.size()) - 1;
        }
        entries[index].name = name;
    }
    ++entries[index].references;
    return static_cast<std::uint16_t>(firstAtom + index);
}

std::uint16_t AtomTable::find(const std::string& name) const {
    std::lock_guard<std::mutex> guard(lock);
    const int index = indexOf(name);
    return index < 0 ? 0 : static_cast<std::uint16_t>(firstAtom + index);
}

bool AtomTable::getName(std::uint16_t atom, std::string& name) const {
    std::lock_guard<std::mutex> guard(lock);
    if (atom < firstAtom || atom - firstAtom >= static_cast<int>(entries.size())) {
        return false;
    }
    const Entry& entry = entries[atom - firstAtom];
    if (entry.references == 0) {
        return false;
    }
    name = entry.name;
    return true;
}

bool AtomTable::remove(std::uint16_t atom) {
    std::lock_guard<std::mutex> guard(lock);
    if (atom < firstAtom || atom - firstAtom >= static_cast<int>(entries.size())) {
        return false;
    }
    Entry& entry = entries[atom - firstAtom];
    if (entry.references == 0) {
        return false;
    }
    if (--entry.references == 0) {
        entry.name.clear();
    }
    return true;
}

}  // namespace win
