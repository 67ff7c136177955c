// Opens arbitrary bytes as an AIFF file (see AudioFileFuzzing.h): AIFF, AIFC
// and REX chunks all go through the AIFF handler.

#include "fuzz/AudioFileFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return audiofilefuzzing::fuzzAudioFile("input.aif", data, size);
}
