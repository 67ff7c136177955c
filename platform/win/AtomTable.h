#pragma once

// Global atoms: short texts named by 16-bit numbers, so a text can travel in
// a message parameter. Names compare without regard to case; each add takes
// a reference and each delete gives one back. Safe from any thread.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace win {

class AtomTable {
public:
    // Atom numbers of names; numbers below this are not names.
    static constexpr std::uint16_t firstAtom = 0xC000;
    static constexpr int maxNameLength = 255;

    // 0 when the name is too long or the table is full.
    std::uint16_t add(const std::string& name);
    std::uint16_t find(const std::string& name) const;
    // False for an atom that is not in the table.
    bool getName(std::uint16_t atom, std::string& name) const;
    // Gives one reference back; the atom goes with its last one. False when unknown.
    bool remove(std::uint16_t atom);

private:
    struct Entry {
        std::string name;
        int references { 0 };
    };

    int indexOf(const std::string& name) const;

    mutable std::mutex lock;
    // Index i holds atom firstAtom + i; a free slot has no references.
    std::vector<Entry> entries;
};

}  // namespace win
