// The block loop of a process and its application to the clip through an edit file.

#include "audio/PAudioClip.h"
#include "audio/PAudioEditFiles.h"
#include "audio/PAudioQuestion.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "audioprocess/PAudioAnalyze.h"
#include "audioprocess/PAudioBlockMixer.h"
#include "audioprocess/PAudioBlockProcessor.h"
#include "audioprocess/PAudioProcess.h"
#include "audioprocess/PAudioRunState.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

UTranslationRecord editFileText { PAudioProcess::editFileAlert };

PAudioBlockMixer::Pass passOf(const PAudioProcess& process, std::int64_t total, float rate, int channels) {
    PAudioBlockMixer::Pass pass;
    pass.start = process.getStart();
    pass.length = process.getLength();
    pass.total = total;
    pass.rate = rate;
    pass.preOn = process.isPreCrossfadeEnabled();
    pass.preMs = process.getPreCrossfadeLength();
    pass.postOn = process.isPostCrossfadeEnabled();
    pass.postMs = process.getPostCrossfadeLength();
    process.getMix(pass.wet, pass.dry);
    pass.channels = channels;
    return pass;
}

}  // namespace

bool PAudioProcess::processRange(AudioAccessor* reader, AudioAccessor* writer) {
    // A stop raised while a preview ran between two passes must not be lost.
    if (!PAudioRunState::previewRunning) PAudioRunState::cancelRequested = false;
    PAudioRunState::passRestart = false;
    const std::unique_ptr<PAudioBlockProcessor> processor(createProcessor());
    if (!processor || !processor->begin()) return false;
    const int channels = reader->getChannelCount();
    const std::size_t blockSamples = static_cast<std::size_t>(processor->getBlockSize()) * channels;
    std::vector<float> work(blockSamples);
    std::vector<float> dry(blockSamples);
    const std::int64_t tail = getTailFrames();
    const std::int64_t total = length + tail;
    std::int64_t remaining = length;
    std::int64_t left = total;
    const PAudioBlockMixer mixer(passOf(*this, total, source->getSampleRate(), channels));
    reader->setPosition(start);
    std::int64_t pos = start;
    while (left > 0) {
        if (PAudioRunState::passRestart) return true;
        if (PAudioRunState::cancelRequested) return false;
        const int n = static_cast<int>(std::min<std::int64_t>(processor->getBlockSize(), left));
        const std::int64_t got = reader->readFrames(n, work.data());
        if (got <= 0 && tail == 0) return false;
        const std::size_t kept = static_cast<std::size_t>(std::max<std::int64_t>(got, 0)) * channels;
        std::fill(work.begin() + static_cast<std::ptrdiff_t>(kept),
                  work.begin() + static_cast<std::ptrdiff_t>(n) * channels, 0.0f);
        std::memcpy(dry.data(), work.data(), static_cast<std::size_t>(n) * channels * sizeof(float));
        // Past the range the processor gets silence; the dry copy keeps what follows the range.
        if (remaining < n)
            std::fill(work.begin() + static_cast<std::ptrdiff_t>(remaining) * channels,
                      work.begin() + static_cast<std::ptrdiff_t>(n) * channels, 0.0f);
        const int answer = processor->process(work.data(), n);
        if (answer == PAudioBlockProcessor::failed) return false;
        if (answer == PAudioBlockProcessor::stop) return true;
        remaining = std::max<std::int64_t>(remaining - n, 0);
        left -= n;
        float w = 1.0f;
        float d = 0.0f;
        getMix(w, d);
        mixer.mix(work.data(), dry.data(), pos, n, w, d);
        processor->setPosition(length - remaining);
        if (PAudioRunState::cancelRequested) return false;
        if (PAudioRunState::passRestart) return true;
        if (writer && writer->writeFrames(n, work.data(), false) <= 0) return false;
        pos += n;
    }
    return true;
}

// ---- Apply ----------------------------------------------------------------------------------

bool PAudioProcess::applyChecks(FNPath* folder, FNPath*& edits) {
    edits = getEditsFolder(folder);
    if (edits == nullptr) return false;
    auto* files = dynamic_cast<FNFileSystem*>(FFileSystem::getCurrent());
    std::int64_t free = 0;
    const std::int64_t needed =
        static_cast<std::int64_t>(source->getAudioCluster()->getFrameSize()) * length + spareBytes;
    if (files && files->getFreeSpace(edits, free) && free < needed) {
        edits->release();
        edits = nullptr;
        PAudioQuestion::alert(diskSpaceAlert);
        return false;
    }
    return true;
}

// The file this run created was never spliced in: it goes at once.
void PAudioProcess::discardEditFile(AudioCluster* editFile) {
    AudioFile* file = editFile->getSourceFile();
    if (file == nullptr) return;
    PAudioEditFiles::forget(file->getPath());
    file->remove();
}

bool PAudioProcess::writeEditFile(AudioCluster* cluster, AudioCluster* editFile) {
    const FSharedHolder<AudioAccessor> reader(new AudioAccessor(cluster, 0, false));
    const FSharedHolder<AudioAccessor> writer(new AudioAccessor(editFile, AudioAccessor::writeAccess, false));
    if (!reader->isValid() || !writer->isValid()) return false;
    prepareFloatAccessor(reader.get());
    prepareFloatAccessor(writer.get());
    return processRange(reader.get(), writer.get());
}

bool PAudioProcess::spliceResult(AudioCluster* cluster, AudioCluster* editFile) {
    resultLength = editFile->getLength();
    if (offers(mixOption) || resultLength == length) return cluster->replaceRange(start, resultLength, editFile);
    return cluster->removeRange(start, length) && cluster->insertRange(start, resultLength, editFile);
}

bool PAudioProcess::apply(FNPath* folder) {
    AudioCluster* cluster = source ? source->getAudioCluster() : nullptr;
    if (cluster == nullptr) return false;
    FNPath* madeEdits = nullptr;
    if (!applyChecks(folder, madeEdits)) return false;
    const FSharedHolder<FNPath> edits(madeEdits);
    const FSharedHolder<AudioCluster> editFile(cluster->createNewFile(edits.get()));
    if (!editFile) {
        PAudioQuestion::alert((getWorkName() + getTranslatedString(&editFileText)).c_str());
        return false;
    }
    PAudioEditFiles::remember(editFile->getPath());
    preAnalysis.reset(createPreAnalysis());
    resultLength = 0;
    bool written = runPreAnalysis() && writeEditFile(cluster, editFile.get());
    editFile->close();
    const bool spliced = written && spliceResult(cluster, editFile.get());
    if (!written) discardEditFile(editFile.get());
    preAnalysis.reset();
    return spliced;
}

bool PAudioProcess::runPreAnalysis() {
    auto* analysis = dynamic_cast<PAudioAnalyze*>(preAnalysis.get());
    if (analysis == nullptr) return true;
    analysis->setSource(source);
    analysis->setStart(start);
    analysis->setLength(length);
    return analysis->analyze();
}
