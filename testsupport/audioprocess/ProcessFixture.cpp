#include "testsupport/audioprocess/ProcessFixture.h"

#include "audio/PAudioProcessCommand.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "audioprocess/PAudioProcess.h"
#include "audioprocess/PAudioRunState.h"
#include "graphed/GActionProcessor.h"

#include <algorithm>
#include <filesystem>

void ProcessFixture::SetUp() {
    registerAudioHandlers();
    pool.reset(new PPool(nativePath(folder.getPath() + "/").get()));
    FSharedHolder<FNPath> project(new FNPath(folder.getPath().c_str(), FNPath::folderKind));
    pool->setProjectDirectory(project.get());
    history.reset(new GActionProcessor());
    GActionProcessor::setApplicationProcessor(history.get());
    PAudioRunState::cancelRequested = false;
    PAudioRunState::previewRunning = false;
    PAudioRunState::processingActive = false;
}

void ProcessFixture::TearDown() {
    history->clear();
    GActionProcessor::setApplicationProcessor(nullptr);
    clip.reset();
}

std::string ProcessFixture::sox(const std::string& name, const std::string& format, const std::string& effects) const {
    run("sox -D -n " + format + " '" + file(name) + "' " + effects);
    return file(name);
}

std::string ProcessFixture::floatWave(const std::string& name, const std::vector<float>& samples, int channels) const {
    FSharedHolder<AudioFile> wave(audioFileAt(file(name)));
    wave->setSampleType(AudioStream::floatSamples);
    EXPECT_TRUE(writeWave(wave.get(), WaveFormat { 44100.0f, 32, channels }, samples.data(),
                          static_cast<std::int64_t>(samples.size()) / channels));
    return file(name);
}

PAudioClip* ProcessFixture::openClip(const std::string& path) {
    clip.reset(new PAudioClip(nativePath(path).get()));
    clip->setPool(pool.get());
    return clip.get();
}

std::vector<float> ProcessFixture::framesOf(PAudioClip* clip, std::int64_t start, std::int64_t count) {
    if (count < 0) count = clip->getFrameCount() - start;
    FSharedHolder<AudioAccessor> reader(new AudioAccessor(clip->getAudioCluster(), 0, false));
    PAudioProcess::prepareFloatAccessor(reader.get());
    std::vector<float> frames(static_cast<std::size_t>(count * clip->getChannelCount()));
    reader->setPosition(start);
    EXPECT_EQ(reader->readFrames(count, frames.data()), count);
    return frames;
}

std::string ProcessFixture::exportClip(PAudioClip* clip, const std::string& name) const {
    AudioCluster* cluster = clip->getAudioCluster();
    const std::int64_t frames = cluster->getLength();
    std::vector<char> bytes(static_cast<std::size_t>(frames * cluster->getFrameSize()));
    FSharedHolder<AudioAccessor> reader(new AudioAccessor(cluster, 0, false));
    EXPECT_EQ(reader->readFrames(frames, bytes.data()), frames);
    FSharedHolder<AudioFile> wave(audioFileAt(file(name)));
    wave->setSampleType(cluster->getSampleType());
    EXPECT_TRUE(writeWave(
        wave.get(), WaveFormat { cluster->getSampleRate(), cluster->getBitsPerSample(), cluster->getChannelCount() },
        bytes.data(), frames));
    return file(name);
}

std::vector<std::string> ProcessFixture::editFiles() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file("Edits"), error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

PAudioProcessCommand* ProcessFixture::applyProcess(PAudioProcess* process, std::int64_t start, std::int64_t length) {
    process->setSource(clip.get());
    process->setStart(start);
    process->setLength(length);
    auto* command = new PAudioProcessCommand(process);
    command->perform("Process", nullptr);
    return command;
}
