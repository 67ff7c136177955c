#include "zspdll/DriverRegistry.h"

#include "zspdll/AudioDriver.h"

#include <algorithm>

namespace zsp {

namespace {

struct Family {
    std::string name;
    int rank { 0 };
    DriverRegistry::Factory factory { nullptr };
    DriverRegistry::Lister lister { nullptr };
};

std::vector<Family>& families() {
    static std::vector<Family> list;
    return list;
}

bool owns(const Family& family, const std::string& name) {
    return name == family.name ||
           (name.size() > family.name.size() && name.compare(0, family.name.size(), family.name) == 0 &&
            name[family.name.size()] == '/');
}

}  // namespace

bool DriverRegistry::add(const char* family, int rank, Factory factory, Lister lister) {
    auto& list = families();
    const auto at = std::find_if(list.begin(), list.end(), [rank](const Family& f) { return f.rank > rank; });
    list.insert(at, { family, rank, factory, lister });
    return true;
}

std::unique_ptr<AudioDriver> DriverRegistry::create(const std::string& name) {
    for (const Family& family : families())
        if (owns(family, name)) return family.factory(name);
    return nullptr;
}

std::vector<std::string> DriverRegistry::names() {
    std::vector<std::string> list;
    for (const Family& family : families())
        for (const std::string& name : family.lister()) {
            std::string shortName = shorten(name);
            if (std::find(list.begin(), list.end(), shortName) == list.end()) list.push_back(std::move(shortName));
        }
    return list;
}

std::vector<std::string> DriverRegistry::defaultCandidates() {
    std::vector<std::string> list;
    for (const Family& family : families()) {
        const std::vector<std::string> offered = family.lister();
        if (!offered.empty()) list.push_back(shorten(offered.front()));
    }
    return list;
}

std::string DriverRegistry::shorten(const std::string& name) {
    if (name.size() <= nameLimit) return name;
    std::size_t cut = nameLimit;
    // Back off continuation bytes (10xxxxxx) so that the cut falls before a sequence.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

}  // namespace zsp
