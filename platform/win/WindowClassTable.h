#pragma once

// The registered window classes by name (names compare without regard to
// case), with the number each class got and how many windows of it exist.

#include "platform/win/WindowClass.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace win {

class WindowClassTable {
public:
    struct Entry {
        WindowClass info;
        std::uint16_t number { 0 };
        int windowCount { 0 };
    };

    // The class number; 0 when the name is taken, the class has no procedure
    // or the numbers ran out.
    std::uint16_t add(const WindowClass& windowClass);
    // Fails while windows of the class exist.
    bool remove(const std::string& name);
    Entry* find(const std::string& name);
    const Entry* find(const std::string& name) const;

    // The name as the table compares it.
    static std::string foldName(const std::string& name);

private:
    // Keyed by the folded name; an entry's address stays while it lives, as windows point at its info.
    std::map<std::string, std::unique_ptr<Entry>> entries;
    std::uint16_t nextNumber { 0xC000 };
};

}  // namespace win
