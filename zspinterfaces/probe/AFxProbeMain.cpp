// The probe program: loads one plug-in library and runs what the host runs when it loads
// it (entry, checks, identify, sample rate, block size, open, close), so that the host
// learns of a crash or hang from this process's end instead of its own.
//
//     tarvex-plugin-probe <library> <id to hand out>
//     tarvex-plugin-probe <translator library> 0 <LV2 plug-in URI>
//
// With a URI the library is the translator: its entry gets the class identifier of the
// URI, and the plug-in also runs one block of silence, switched on.

#include "platform/lv2/Lv2ClassId.h"
#include "zspdll/ZspEffect.h"
#include "zspinterfaces/AFxProbe.h"

#include <cstdlib>
#include <dlfcn.h>
#include <vector>

namespace {

constexpr float probeSampleRate = 44100.0f;
constexpr int probeBlockSize = 1024;
constexpr intptr_t versionAnswer = 2200;

intptr_t idToHandOut = 0;
// Set when the library is the translator.
const char* translatedUri = nullptr;

using TranslatorEntry = ZspEffect* (*)(ZspHostCallback host, const void* classId);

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
        if (translatedUri != nullptr) {
            const Lv2ClassId classId = Lv2ClassId::fromUri(translatedUri);
            return reinterpret_cast<TranslatorEntry>(symbol)(probeHost, &classId);
        }
        return reinterpret_cast<ZspEntry>(symbol)(probeHost);
    } catch (...) {
        return nullptr;
    }
}

void runSilence(ZspEffect* effect) {
    if (effect->processReplacing == nullptr || effect->numInputs < 0 || effect->numOutputs < 0) return;
    std::vector<std::vector<float>> buffers(static_cast<std::size_t>(effect->numInputs + effect->numOutputs),
                                            std::vector<float>(probeBlockSize, 0.0f));
    std::vector<float*> inputs, outputs;
    for (int i = 0; i < effect->numInputs; ++i) inputs.push_back(buffers[static_cast<std::size_t>(i)].data());
    for (int o = 0; o < effect->numOutputs; ++o)
        outputs.push_back(buffers[static_cast<std::size_t>(effect->numInputs + o)].data());
    effect->dispatcher(effect, ZspOpSwitch, 0, 1, nullptr, 0.0f);
    effect->processReplacing(effect, inputs.data(), outputs.data(), probeBlockSize);
    effect->dispatcher(effect, ZspOpSwitch, 0, 0, nullptr, 0.0f);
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
        if (translatedUri != nullptr) runSilence(effect);
    }
    effect->dispatcher(effect, ZspOpClose, 0, 0, nullptr, 0.0f);
    dlclose(library);
    return accepted ? AFxProbe::exitPassed : AFxProbe::exitRefused;
}

}  // namespace

// The probe answers whether a library crashes or hangs; memory a foreign plug-in never
// gives back is no verdict on it, so a leak-checking build does not fail the probe for it.
extern "C" __attribute__((visibility("default"), used)) int __lsan_is_turned_off() {
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return AFxProbe::exitUsage;
    idToHandOut = std::strtol(argv[2], nullptr, 10);
    if (argc == 4) translatedUri = argv[3];
    try {
        return probe(argv[1]);
    } catch (...) {
        return AFxProbe::exitRefused;
    }
}
