#include "audioprocess/processes/PReverse.h"

#include "audiofile/AudioAccessor.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PProcessSupport.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"

#include <algorithm>
#include <cstring>
#include <vector>

TARVEX_DEFINE_CLASS(PReverse, PAudioProcess, 0)

namespace {

UTranslationRecord reverseName { PReverse::componentName };

const FInitializer reverseHook(&PReverse::startUp, PReverse::hookName);

CmObject* makeReverse(CmObject*) {
    return new PReverse;
}

}  // namespace

PReverse::PReverse() {
    setName(getTranslatedString(&reverseName));
}

bool PReverse::startUp() {
    processsupport::registerProcess(componentName, &makeReverse);
    return true;
}

std::int64_t PReverse::readChunk(AudioAccessor* reader, std::int64_t from, std::int64_t n, float* buffer) {
    reader->setPosition(from);
    return reader->readFrames(n, buffer);
}

bool PReverse::processRange(AudioAccessor* reader, AudioAccessor* writer) {
    if (!PAudioRunState::previewRunning) PAudioRunState::cancelRequested = false;
    const int channels = reader->getChannelCount();
    if (channels < 1) return false;
    beginProgress();
    const auto frameSamples = static_cast<std::size_t>(channels);
    std::vector<float> read(chunkFrames * frameSamples);
    std::vector<float> reversed(chunkFrames * frameSamples);
    std::int64_t remaining = length;
    bool ok = true;
    while (ok && remaining > 0) {
        const std::int64_t chunkStart = std::max(start, start + remaining - chunkFrames);
        const std::int64_t n = std::min<std::int64_t>(remaining, chunkFrames);
        const std::int64_t got = readChunk(reader, chunkStart, n, read.data());
        if (got < 1) {
            ok = false;
            break;
        }
        remaining -= got;
        for (std::int64_t i = 0; i < got; ++i)
            std::memcpy(&reversed[static_cast<std::size_t>(i) * frameSamples],
                        &read[static_cast<std::size_t>(got - 1 - i) * frameSamples], frameSamples * sizeof(float));
        if (writer && writer->writeFrames(got, reversed.data(), false) <= 0) ok = false;
        updateProgress(length - remaining);
        if (PAudioRunState::cancelRequested) ok = false;
    }
    finishProgress();
    return ok;
}
