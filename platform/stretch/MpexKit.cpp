#include "platform/stretch/MpexKit.h"

#include "platform/stretch/StretchEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint32_t mpexMagic { 0x4d504558 };
// The kit always runs the finer engine.
constexpr int mpexQuality { 2 };

struct MpexState {
    std::uint32_t magic { 0 };
    bool finished { false };
    StretchEngine* engine { nullptr };
};

MpexState* mpexStateOf(void* state) {
    return static_cast<MpexState*>(state);
}

bool mpexStart(const MpexBlock& block, MpexState* state) {
    if (block.channels < 1 || block.channels > MpexBlock::maxChannels || block.sampleRate < 1.0f ||
        block.timeFactor <= 0.0f || block.pitchFactor <= 0.0f)
        return false;
    StretchEngine::Settings settings;
    settings.sampleRate = block.sampleRate;
    settings.channels = block.channels;
    settings.quality = mpexQuality;
    settings.keepFormants = block.keepFormants;
    settings.timeRatio = block.timeFactor;
    settings.pitchScale = block.pitchFactor;
    state->engine = new StretchEngine(settings);
    state->magic = mpexMagic;
    state->finished = false;
    return true;
}

}  // namespace

std::size_t mpexStateSize() {
    return sizeof(MpexState);
}

std::int32_t mpexOutputCapacity(double largestFactor) {
    return static_cast<std::int32_t>(std::ceil(StretchEngine::maxBlock * std::max(largestFactor, 1.0)));
}

std::int32_t mpexScale(const MpexBlock& block, std::int64_t* position, std::int32_t* blockFrames,
                       const float* const* input, float* const* output, void* stateBuffer) {
    MpexState* state = mpexStateOf(stateBuffer);
    if (state == nullptr || position == nullptr || blockFrames == nullptr) return -1;
    if (state->magic != mpexMagic && !mpexStart(block, state)) return -1;
    StretchEngine& engine = *state->engine;
    const std::int64_t workEnd = block.workStart + block.workLength;
    *position = std::max(*position, block.workStart);
    if (!state->finished) {
        engine.setTimeRatio(block.timeFactor);
        engine.setPitchScale(block.pitchFactor);
        const auto take = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            std::min<std::int64_t>(block.framesRead, workEnd - *position), 0, StretchEngine::maxBlock));
        const bool last = *position + take >= workEnd;
        engine.process(take > 0 ? input : nullptr, take, last);
        *position += take;
        state->finished = last;
    }
    const std::int32_t written = engine.retrieve(output, std::max(block.outputCapacity, 0));
    if (state->finished) {
        // The last frame is asked for again only to keep the caller coming while output waits.
        const bool drained = engine.available() <= 0;
        *position = drained ? workEnd : std::max(workEnd - 1, block.workStart);
        *blockFrames = 1;
    } else {
        const std::int64_t left = workEnd - *position;
        *blockFrames = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            std::min<std::int64_t>(engine.getSamplesRequired(), left), 1, StretchEngine::maxBlock));
    }
    return written;
}

void mpexRelease(void* stateBuffer) {
    MpexState* state = mpexStateOf(stateBuffer);
    if (state == nullptr) return;
    if (state->magic == mpexMagic) delete state->engine;
    std::memset(stateBuffer, 0, sizeof(MpexState));
}
