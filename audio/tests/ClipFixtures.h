#pragma once

// Audio clips over files sox makes in a temporary folder.

#include "audio/PAudioClip.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FSharedHolder.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class ClipFixture : public testing::Test {
protected:
    void SetUp() override { registerAudioHandlers(); }

    std::string file(const std::string& name) const { return folder.file(name); }
    std::string quoted(const std::string& name) const { return "'" + file(name) + "'"; }
    static std::string run(const std::string& command) { return testsupport::runCommand(command + " 2>/dev/null"); }
    // sox's output file with the given format options and effects, undithered so samples are exact.
    std::string sox(const std::string& name, const std::string& format, const std::string& effects) const {
        run("sox -D -n " + format + " " + quoted(name) + " " + effects);
        return file(name);
    }
    // A 16-bit WAVE at 44.1 kHz with room for one region: a cue chunk of no cue points and
    // room for two, as files of older writers carry.
    std::string waveWithRoom(const std::string& name, std::int64_t frames, int channels = 1) const {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(frames * channels));
        for (std::size_t n = 0; n < samples.size(); ++n)
            samples[n] = static_cast<std::int16_t>(static_cast<int>(n % 200) * 100 - 10000);
        const std::string data(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(std::int16_t));
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        writeFile(file(name), riffWave(LittleEndian()
                                           .chunk("fmt ", pcmFormat(channels, 44100, 16))
                                           .chunk("cue ", LittleEndian().u32(0).zeros(48).bytes)
                                           .chunk("data", data)
                                           .bytes));
        return file(name);
    }
    static FSharedHolder<PAudioClip> clipOf(const std::string& path) {
        return FSharedHolder<PAudioClip>(new PAudioClip(nativePath(path).get()));
    }

    TemporaryFolder folder;
};
