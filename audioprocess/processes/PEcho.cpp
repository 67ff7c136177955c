#include "audioprocess/processes/PEcho.h"

#include "audio/PAudioClip.h"
#include "audioprocess/processes/PEchoView.h"
#include "audioprocess/processes/PProcessSupport.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TARVEX_DEFINE_CLASS(PEcho, PAProcessWithNormalize, 0)

namespace {

UTranslationRecord echoName { "Simple Echo" };

// Known by its class name only: stored histories make it, no menu offers it.
const FInitializer echoHook(&PEcho::startUp, PEcho::hookName);

}  // namespace

PEcho::PEcho() {
    if (FDefaults* section = processsupport::section(defaultsSection)) {
        echoTime = section->getInt(timeKey);
        relation = section->getDouble(relationKey);
        normalizeBefore = section->getInt(beforeKey) != 0;
        normalizeAfter = section->getInt(afterKey) != 0;
        levelBefore = section->getDouble(levelBeforeKey);
        levelAfter = section->getDouble(levelAfterKey);
    }
    setName(getTranslatedString(&echoName));
}

PEcho::PEcho(const PEcho& other)
    : PAProcessWithNormalize(other), echoTime(other.echoTime), relation(other.relation.load()) {
}

void PEcho::storeSettings() {
    FDefaults* section = processsupport::section(defaultsSection);
    if (!section) return;
    section->setInt(timeKey, echoTime);
    section->setDouble(relationKey, relation.load());
    section->setInt(beforeKey, normalizeBefore ? 1 : 0);
    section->setInt(afterKey, normalizeAfter ? 1 : 0);
    section->setDouble(levelBeforeKey, levelBefore);
    section->setDouble(levelAfterKey, levelAfter);
}

bool PEcho::readFrom(FArchive* archive) {
    if (!PAProcessWithNormalize::readFrom(archive)) return false;
    FStream* stream = archive->getStream();
    double stored = 0.5;
    if (!stream->readInt32(echoTime) || !stream->readDouble(stored)) return false;
    relation = stored;
    return archive->getError() == 0;
}

bool PEcho::writeTo(FArchive* archive) const {
    if (!PAProcessWithNormalize::writeTo(archive)) return false;
    FStream* stream = archive->getStream();
    return stream->writeInt32(echoTime) && stream->writeDouble(relation.load());
}

UView* PEcho::createView(int viewFlags) {
    return viewFlags != 0 ? nullptr : new PEchoView(this);
}

PAudioBlockProcessor* PEcho::createProcessor() {
    if (source == nullptr) return nullptr;
    return new PEchoProcessor(this, source->getSampleRate());
}

std::int64_t PEchoProcessor::delayFrames(std::int32_t ms, double sampleRate) {
    // A stored time of 0 would make no delay at all; it reads as the shortest time.
    const std::int32_t time = std::max(ms, PEcho::shortestTime);
    const auto frames = static_cast<std::int64_t>(std::floor(time * 0.001 * sampleRate));
    return std::max<std::int64_t>(frames, 1);
}

int PEchoProcessor::blockSizeFor(std::int64_t delay) {
    if (delay >= largestBlock) return static_cast<int>(delay);
    return largestBlock - static_cast<int>(largestBlock % delay);
}

PEchoProcessor::PEchoProcessor(PEcho* echo, double sampleRate)
    : PAudioBlockProcessor(echo), delay(delayFrames(echo->getEchoTime(), sampleRate)), relation(echo->relationValue()) {
    setBlockSize(blockSizeFor(delay));
}

bool PEchoProcessor::begin() {
    if (!PAudioBlockProcessor::begin()) return false;
    const auto channels = static_cast<std::size_t>(getChannelCount());
    input.assign(static_cast<std::size_t>(getBlockSize()) * channels, 0.0f);
    line.assign(static_cast<std::size_t>(delay) * channels, 0.0f);
    return true;
}

int PEchoProcessor::process(float* frames, int count) {
    const auto channels = static_cast<std::size_t>(getChannelCount());
    if (static_cast<std::size_t>(count) * channels > input.size()) return failed;
    std::memcpy(input.data(), frames, static_cast<std::size_t>(count) * channels * sizeof(float));
    const double r = relation->load();
    const double echoShare = 1.0 - r;
    for (std::int64_t first = 0; first < count; first += delay) {
        const std::int64_t n = std::min<std::int64_t>(delay, count - first);
        float* chunk = frames + static_cast<std::size_t>(first) * channels;
        const std::size_t samples = static_cast<std::size_t>(n) * channels;
        for (std::size_t i = 0; i < samples; ++i) chunk[i] = static_cast<float>(r * chunk[i] + echoShare * line[i]);
        std::memcpy(line.data(), input.data() + static_cast<std::size_t>(first) * channels, samples * sizeof(float));
    }
    return goOn;
}
