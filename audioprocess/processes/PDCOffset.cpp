#include "audioprocess/processes/PDCOffset.h"

#include "audio/PAudioClip.h"
#include "audioprocess/processes/PProcessSupport.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"

#include <algorithm>
#include <cmath>

TARVEX_DEFINE_CLASS(PDCOffsetPrepare, PAudioAnalyze, 0)
TARVEX_DEFINE_CLASS(PDCOffset, PAudioProcess, 0)

namespace {

UTranslationRecord dcOffsetName { PDCOffset::componentName };
UTranslationRecord dcOffsetPrepareName { "Compute DC Offset" };

const FInitializer dcOffsetHook(&PDCOffset::startUp, PDCOffset::hookName);

CmObject* makeDCOffset(CmObject*) {
    return new PDCOffset;
}

}  // namespace

PDCOffsetPrepare::PDCOffsetPrepare(int channels) : sums(static_cast<std::size_t>(std::max(channels, 0)), 0.0) {
    setName(getTranslatedString(&dcOffsetPrepareName));
}

double PDCOffsetPrepare::getSum(int channel) const {
    return channel >= 0 && channel < getChannelCount() ? sums[static_cast<std::size_t>(channel)] : 0.0;
}

PAudioBlockProcessor* PDCOffsetPrepare::createProcessor() {
    return new PDCOffsetSumProcessor(this, &sums);
}

int PDCOffsetSumProcessor::process(float* frames, int count) {
    const int channels = getChannelCount();
    const int summed = std::min(channels, static_cast<int>(sums->size()));
    for (int f = 0; f < count; ++f)
        for (int c = 0; c < summed; ++c) (*sums)[static_cast<std::size_t>(c)] += frames[f * channels + c];
    return goOn;
}

PDCOffset::PDCOffset() {
    setName(getTranslatedString(&dcOffsetName));
}

bool PDCOffset::startUp() {
    processsupport::registerProcess(componentName, &makeDCOffset);
    return true;
}

PAudioWork* PDCOffset::createPreAnalysis() {
    return new PDCOffsetPrepare(source ? source->getChannelCount() : 0);
}

PAudioBlockProcessor* PDCOffset::createProcessor() {
    auto* analysis = dynamic_cast<PDCOffsetPrepare*>(getPreAnalysis());
    if (analysis == nullptr || length <= 0 || source == nullptr) return nullptr;
    const int channels = source->getChannelCount();
    const double scale = 1.0 / static_cast<double>(length);
    bool above = false;
    std::vector<float> offsets(static_cast<std::size_t>(std::max(channels, 0)));
    for (int c = 0; c < channels; ++c) {
        if (std::abs(analysis->getSum(c) * scale) > threshold) above = true;
        offsets[static_cast<std::size_t>(c)] = static_cast<float>(-(analysis->getSum(c) / static_cast<double>(length)));
    }
    if (!above) return nullptr;
    return new PDCOffsetProcessor(this, std::move(offsets));
}

int PDCOffsetProcessor::process(float* frames, int count) {
    const int channels = getChannelCount();
    const int corrected = std::min(channels, static_cast<int>(offsets.size()));
    for (int f = 0; f < count; ++f)
        for (int c = 0; c < corrected; ++c) frames[f * channels + c] += offsets[static_cast<std::size_t>(c)];
    return goOn;
}
