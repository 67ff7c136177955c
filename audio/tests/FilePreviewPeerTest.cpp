// The file preview over the program's own clips: what it tells of files that
// sox, ffmpeg and lame write, and which of them it plays.

#include "audio/PAudioClip.h"
#include "audio/PPathToAudioFileFilter.h"
#include "audio/tests/ClipFixtures.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "gui/dragdrop/UConverter.h"
#include "gui/values/UValue.h"
#include "media/PFilePreview.h"
#include "storage/FNFileSystem.h"

#include <filesystem>
#include <memory>

namespace {

class FilePreviewPeerTest : public ClipFixture {
protected:
    void SetUp() override {
        ClipFixture::SetUp();
        converter.addObjectFilter(new PPathToAudioFileFilter);
    }
    std::string describe(const std::string& path, bool expected = true) {
        std::string text;
        EXPECT_EQ(preview.getInfoText(nativePath(path).get(), text), expected);
        return text;
    }
    static std::string kilobytes(const std::string& path) {
        const double size = static_cast<double>(std::filesystem::file_size(path));
        return std::to_string(static_cast<int>(size / 1024.0 + 0.5)) + " KB";
    }
    std::string ffmpeg(const std::string& name, const std::string& arguments) const {
        run("ffmpeg -v error -y " + arguments + " " + quoted(name));
        return file(name);
    }

    FNFileSystem files;
    UConverter converter;
    PFilePreview preview { PFilePreview::audioImportFlags };
};

}  // namespace

TEST_F(FilePreviewPeerTest, AudioFilesAreDescribedFromTheirClips) {
    const std::string six = sox("six.wav", "-r 48000 -b 16 -c 6",
                                "synth 0.5 sine 100 sine 200 sine 300 sine 400 "
                                "sine 500 sine 600");
    const std::string mono = sox("mono.wav", "-r 22050 -b 8 -c 1", "synth 2 sine 300");
    const std::string song = sox("song.wav", "-r 44100 -b 16 -c 2", "synth 1 sine 300 sine 500");
    const std::string aiff = sox("loop.aiff", "-r 96000 -b 24 -c 2", "synth 0.25 sine 300");
    run("lame --quiet " + quoted("song.wav") + " " + quoted("song.mp3"));
    struct Case {
        std::string path;
        std::string text;
    };
    const Case cases[] = {
        { six, "Wave File\n48.000 kHz - 16 bits 6 channels\n0.500 s - " + kilobytes(six) },
        { mono, "Wave File\n22.050 kHz - 8 bits Mono\n2.000 s - " + kilobytes(mono) },
        { song, "Wave File\n44.100 kHz - 16 bits Stereo\n1.000 s - " + kilobytes(song) },
        { aiff, "AIFF File\n96.000 kHz - 24 bits Stereo\n0.250 s - " + kilobytes(aiff) },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.path);
        EXPECT_EQ(describe(each.path), each.text);
    }
    // No handler reads MP3 samples yet: the file itself tells its format.
    const std::string coded = describe(file("song.mp3"));
    EXPECT_NE(coded.find("\n44.100 kHz - 16 bits Stereo\n"), std::string::npos) << coded;
    EXPECT_EQ(describe(file("absent.wav")), "Invalid or not supported file!");
}

TEST_F(FilePreviewPeerTest, ABroadcastWaveShowsItsTypeAndItsDescriptionLine) {
    const std::string take =
        ffmpeg("take.wav", "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -ac 2 -c:a pcm_s24le "
                           "-write_bext 1 -metadata description='Take 4 of the strings'");
    const std::string text = describe(take);
    const std::string lines = "Broadcast Wave File\n44.100 kHz - 24 bits Stereo\n1.000 s - " + kilobytes(take) + "\n";
    ASSERT_EQ(text.substr(0, lines.size()), lines) << text;
    EXPECT_NE(text.find("Take 4 of the strings", lines.size()), std::string::npos) << "the info line: " << text;
}

TEST_F(FilePreviewPeerTest, AVideoShowsItsPictures) {
    const std::string video = ffmpeg("scene.mkv", "-f lavfi -i testsrc=duration=2:size=64x48:rate=10 "
                                                  "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 "
                                                  "-map 0 -map 1 -c:v mpeg4 -c:a pcm_s16le");
    const std::string text = describe(video);
    EXPECT_NE(text.find(":  10 fps - 20 Frames\n64 x 48 pixel        2.000 s - " + kilobytes(video)), std::string::npos)
        << text;
}

TEST_F(FilePreviewPeerTest, PlainAudioPlaysCodedAudioAndMissingFilesDoNot) {
    const std::string song = sox("song.wav", "-r 44100 -b 16 -c 2", "synth 1 sine 300");
    const std::string aiff = sox("song.aif", "-r 44100 -b 16 -c 2", "synth 1 sine 300");
    run("lame --quiet " + quoted("song.wav") + " " + quoted("song.mp3"));
    auto studio = std::make_unique<PStudio>();
    FSharedHolder<PPreviewer> previewer(new PPreviewer);
    ASSERT_TRUE(studio->registerPreviewer(previewer.get(), "PAudioClip"));
    UValue* play = preview.getValue(PFilePreview::playIndex);
    struct Case {
        std::string path;
        bool plays;
    };
    const Case cases[] = {
        { file("song.mp3"), false }, { file("gone.wav"), false }, { aiff, true }, { aiff, false }, { song, true }
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.path);
        EXPECT_EQ(preview.togglePreview(nativePath(each.path).get()), each.plays);
        EXPECT_EQ(play->getValue(), each.plays ? 1 : 0);
        EXPECT_EQ(previewer->isPlaying(), each.plays);
    }
    EXPECT_FALSE(preview.togglePreview(nativePath(song).get())) << "the second press stops";
}
