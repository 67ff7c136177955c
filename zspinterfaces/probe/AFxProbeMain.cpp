// The probe program: loads one plug-in library and runs what the host runs when it loads
// it (entry, checks, identify, sample rate, block size, open, close), so that the host
// learns of a crash or hang from this process's end instead of its own.
//
//     tarvex-plugin-probe <library> <id to hand out>

#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AFxProbe.h"

#include <cstdlib>
#include <dlfcn.h>

namespace {

constexpr float probeSampleRate = 44100.0f;
constexpr int probeBlockSize = 1024;
constexpr intptr_t versionAnswer = 2200;

intptr_t idToHandOut = 0;

intptr_t probeHost(ZspEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    switch (opcode) {
    case ZspHostFixedAnswer1: return versionAnswer;
    case ZspHostIdToHandOut: {
        const intptr_t id = idToHandOut;
        idToHandOut = 0;
        return id;
    }
    case ZspHostSampleRate: return static_cast<intptr_t>(probeSampleRate);
    case ZspHostBlockSize: return probeBlockSize;
    default: return 0;
    }
}

ZspEffect* create(void* library) {
    void* symbol = dlsym(library, ZSP_ENTRY_NAME);
    if (symbol == nullptr) symbol = dlsym(library, ZSP_ENTRY_OTHER_NAME);
    if (symbol == nullptr) return nullptr;
    try {
        return reinterpret_cast<ZspEntry>(symbol)(probeHost);
    } catch (...) {
        return nullptr;
    }
}

bool identifies(ZspEffect* effect) {
    return effect->magic == ZspEffectMagic &&
           effect->dispatcher(effect, ZspOpIdentify, 0, 0, nullptr, 0.0f) == ZspIdentifyAnswer;
}

int probe(const char* path) {
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return AFxProbe::exitRefused;
    ZspEffect* effect = create(library);
    if (effect == nullptr || effect->dispatcher == nullptr || effect->uniqueId == 0) return AFxProbe::exitRefused;
    const bool accepted = identifies(effect);
    if (accepted) {
        effect->dispatcher(effect, ZspOpSetSampleRate, 0, 0, nullptr, probeSampleRate);
        effect->dispatcher(effect, ZspOpSetBlockSize, 0, probeBlockSize, nullptr, 0.0f);
        effect->dispatcher(effect, ZspOpOpen, 0, 0, nullptr, 0.0f);
    }
    effect->dispatcher(effect, ZspOpClose, 0, 0, nullptr, 0.0f);
    dlclose(library);
    return accepted ? AFxProbe::exitPassed : AFxProbe::exitRefused;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return AFxProbe::exitUsage;
    idToHandOut = std::strtol(argv[2], nullptr, 10);
    try {
        return probe(argv[1]);
    } catch (...) {
        return AFxProbe::exitRefused;
    }
}
