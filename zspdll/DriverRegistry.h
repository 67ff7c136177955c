#pragma once

// The audio drivers the engine can open, by name. Each driver registers its factory
// from a static initialiser of its own file.

#include <memory>
#include <string>
#include <vector>

class AudioDriver;

class DriverRegistry {
public:
    using Factory = std::unique_ptr<AudioDriver> (*)();

    // Returns true so that a static initialiser can call it.
    static bool add(const char* name, Factory factory);
    static std::unique_ptr<AudioDriver> create(const std::string& name);
    static std::vector<std::string> names();
    static std::string defaultName();
};
