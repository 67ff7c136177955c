#include "zspdll/DriverRegistry.h"

#include "zspdll/AudioDriver.h"

#include <utility>

namespace {

struct Entry {
    std::string name;
    DriverRegistry::Factory factory;
};

std::vector<Entry>& entries()
{
    static std::vector<Entry> list;
    return list;
}

}

bool DriverRegistry::add(const char* name, Factory factory)
{
    entries().push_back({ name, factory });
    return true;
}

std::unique_ptr<AudioDriver> DriverRegistry::create(const std::string& name)
{
    for (const Entry& entry : entries())
        if (entry.name == name)
            return entry.factory();
    return nullptr;
}

std::vector<std::string> DriverRegistry::names()
{
    std::vector<std::string> list;
    for (const Entry& entry : entries())
        list.push_back(entry.name);
    return list;
}

// The first registered driver other than the headless one, else the headless one.
std::string DriverRegistry::defaultName()
{
    for (const Entry& entry : entries())
        if (entry.name != "Null")
            return entry.name;
    return entries().empty() ? std::string() : entries().front().name;
}
