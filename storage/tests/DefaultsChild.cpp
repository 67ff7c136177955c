// A program run of its own for the defaults store on the real registry files
// ($XDG_CONFIG_HOME/Velmorant) and application folder ($XDG_DATA_HOME):
// "write" stores a set of values and auto-saved objects and saves, "read"
// starts again and prints what it finds.

#include "collect/CmString.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/tests/SavedState.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::int32_t transportVersion = 3;
// Larger than the registry takes: it goes to a file.
constexpr int largeStateSize = 1536 * 1024;

SavedState largeState;
SavedState smallState;

int writeValues(FDefaultPool* pool) {
    FDefaults* transport = pool->getSection("Transport", transportVersion);
    transport->setInt("Tempo", 140);
    transport->setDouble("Ratio", 0.1234567);
    transport->setString("Name", "Take ü");
    transport->setObject("Tag", new CmString("archived"));
    largeState.bytes = SavedState::pattern(largeStateSize);
    smallState.bytes = "small state";
    return pool->saveAll() ? 0 : 1;
}

int readValues(FDefaultPool* pool, bool opened) {
    FDefaults* transport = pool->getSection("Transport", transportVersion);
    std::printf("opened=%d\n", opened ? 1 : 0);
    std::int32_t tempo = 0;
    if (transport->readInt("Tempo", tempo)) std::printf("Tempo=%d\n", tempo);
    double ratio = 0;
    if (transport->readDouble("Ratio", ratio)) std::printf("Ratio=%.7f\n", ratio);
    if (const char* name = transport->getString("Name")) std::printf("Name=%s\n", name);
    if (const auto* tag = static_cast<const CmString*>(transport->getObject("Tag", "CmString"))) {
        std::printf("Tag=%s\n", tag->getChars());
    }
    std::printf("Large=%s\n", largeState.bytes == SavedState::pattern(largeStateSize) ? "restored" : "missing");
    std::printf("Small=%s\n", smallState.bytes.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    pool->addAutoSaver(&largeState, 0, false, "Large");
    pool->addAutoSaver(&smallState, 0, false, "Small");
    const bool opened = pool->open(FDefaultPool::programStoreName, "Tarvex", FDefaultPool::programVersion);
    pool->restoreAutoSavers();
    int result = 2;
    if (std::strcmp(argv[1], "write") == 0) result = writeValues(pool);
    if (std::strcmp(argv[1], "read") == 0) result = readValues(pool, opened);
    pool->clear();
    return result;
}
