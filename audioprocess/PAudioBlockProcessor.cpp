#include "audioprocess/PAudioBlockProcessor.h"

#include "audio/PAudioClip.h"
#include "audioprocess/PAudioWork.h"

PAudioBlockProcessor::~PAudioBlockProcessor() {
    if (work && begun) work->finishProgress();
}

bool PAudioBlockProcessor::begin() {
    if (work == nullptr || work->getSource() == nullptr) return false;
    work->beginProgress();
    begun = true;
    const int count = work->getSource()->getChannelCount();
    channels = count > 0 ? count : 1;
    return true;
}

int PAudioBlockProcessor::process(float*, int) {
    return stop;
}

void PAudioBlockProcessor::setPosition(std::int64_t frames) {
    position = frames;
    if (work) work->updateProgress(frames);
}
