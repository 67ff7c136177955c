#pragma once

// The audio drivers the engine can open, by name. Each driver family registers its
// factory and the lister of the interfaces it offers from a static initialiser of its
// own file; a family's names are the family itself or start with it and a '/'.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zsp {

class AudioDriver;

class DriverRegistry {
public:
    // Makes a driver for a name of the family; it opens (or fails) later.
    using Factory = std::unique_ptr<AudioDriver> (*)(const std::string& name);
    // The interfaces the family offers now, its preferred one first.
    using Lister = std::vector<std::string> (*)();

    // Returns true so that a static initialiser can call it. Families of a lower rank
    // come first in the names and in the default choice.
    static bool add(const char* family, int rank, Factory factory, Lister lister);
    // Null when no family owns the name.
    static std::unique_ptr<AudioDriver> create(const std::string& name);
    // Every interface available now, each name fitting a driver-name field.
    static std::vector<std::string> names();
    // What to open, in order, when no driver was chosen: each family's preferred
    // interface.
    static std::vector<std::string> defaultCandidates();

    // Driver names fill fields of 32 bytes with their terminating zero.
    static constexpr std::size_t nameLimit = 31;
    // name cut to nameLimit bytes, never inside a UTF-8 sequence.
    static std::string shorten(const std::string& name);
};

}  // namespace zsp
