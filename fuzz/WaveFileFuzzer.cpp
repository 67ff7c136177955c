// Opens arbitrary bytes as a WAVE file (see AudioFileFuzzing.h).

#include "fuzz/AudioFileFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return audiofilefuzzing::fuzzAudioFile("input.wav", data, size);
}
