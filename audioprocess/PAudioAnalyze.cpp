#include "audioprocess/PAudioAnalyze.h"

#include "audio/PAudioClip.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/PAudioProcess.h"
#include "audioprocess/PAudioRunState.h"
#include "collect/FClass.h"
#include "collect/FSharedHolder.h"

#include <algorithm>
#include <memory>
#include <vector>

TARVEX_DEFINE_CLASS(PAudioAnalyze, PAudioWork, 0)

void PAudioAnalyze::setAnalysisRange(PAudioClip* clip, std::int64_t first, std::int64_t frames) {
    setSource(clip);
    setStart(first);
    setLength(frames);
}

bool PAudioAnalyze::analyze() {
    AudioCluster* cluster = source ? source->getAudioCluster() : nullptr;
    if (cluster == nullptr) return false;
    const FSharedHolder<AudioAccessor> reader(new AudioAccessor(cluster, 0, false));
    if (!reader->isValid()) return false;
    PAudioProcess::prepareFloatAccessor(reader.get());
    if (!analyzeRange(reader.get())) return false;
    showResult();
    return true;
}

bool PAudioAnalyze::analyzeRange(AudioAccessor* reader) {
    PAudioRunState::cancelRequested = false;
    const std::unique_ptr<PAudioBlockProcessor> processor(createProcessor());
    if (!processor || !processor->begin()) return false;
    const int block = processor->getBlockSize();
    const int channels = reader->getChannelCount();
    std::vector<float> buffer(static_cast<std::size_t>(block) * static_cast<std::size_t>(channels));
    std::int64_t remaining = length;
    reader->setPosition(start);
    while (remaining > 0) {
        if (PAudioRunState::cancelRequested) return false;
        const std::int64_t wanted = std::min<std::int64_t>(block, remaining);
        const std::int64_t got = reader->readFrames(wanted, buffer.data());
        if (got < 1) return false;
        const int answer = processor->process(buffer.data(), static_cast<int>(got));
        if (answer == PAudioBlockProcessor::failed) return false;
        if (answer == PAudioBlockProcessor::stop) return true;
        remaining -= got;
        processor->setPosition(length - remaining);
    }
    return !PAudioRunState::cancelRequested;
}
