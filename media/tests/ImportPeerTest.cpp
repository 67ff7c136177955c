// Importing media into a project's pool, checked against sox and ffmpeg:
// what each import mode copies or converts, duplicates, multichannel files
// split into mono clips, refusals, and the audio streams of video files.

#include "media/PPool.h"

#include "audiofile/AudioFile.h"
#include "audiofile/AudioImage.h"
#include "audiofile/PeakFilePaths.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioDevice.h"
#include "devices/PStudio.h"
#include "engine/MRoot.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "media/ImportOptionsBatch.h"
#include "media/PImportOptions.h"
#include "media/PImportSource.h"
#include "media/PMediaDescriptor.h"
#include "media/tests/MediaFileFacts.h"
#include "media/tests/TestClip.h"
#include "storage/FDefaultPool.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/FileContents.h"
#include "testsupport/FolderNames.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::runCommand;

namespace {

// Free space as the test says, else the disk's.
class SpaceFileSystem : public FNFileSystem {
public:
    bool getFreeSpace(FPath* path, std::int64_t& bytes) override {
        if (freeBytes < 0) return FNFileSystem::getFreeSpace(path, bytes);
        bytes = freeBytes;
        return true;
    }
    std::int64_t freeBytes { -1 };
};

struct ImportPeerTest : ::testing::Test {
    static void SetUpTestSuite() { FInitializer::runInitializers(); }

    void SetUp() override {
        PPool::setImportMode(PPool::askMode);
        root->setSampleRate(44100.0f);
        root->setRecordFormat(16.0f);
        pool = PPool::findForRoot(root.get());
        ASSERT_NE(pool, nullptr);
        pool->setProjectDirectory(project.get());
        std::filesystem::create_directories(folder.file("project/Audio"));
    }
    void TearDown() override { PPool::setImportMode(PPool::askMode); }

    std::string outside(const std::string& name) const { return folder.file(name); }
    std::string inAudio(const std::string& name) const { return folder.file("project/Audio/" + name); }
    std::string make(const std::string& path, const std::string& soxFormat, const std::string& synth) {
        runCommand("sox -n " + soxFormat + " '" + path + "' synth " + synth);
        return path;
    }
    // A new clip on the file (the caller's reference).
    FSharedHolder<PAudioClip> clipOn(const std::string& path) {
        FSharedHolder<FNPath> file(new FNPath(path.c_str(), FNPath::fileKind));
        return FSharedHolder<PAudioClip>(new PAudioClip(file.get()));
    }
    std::vector<std::string> audioFolderFiles() const { return testsupport::namesIn(folder.file("project/Audio")); }

    SpaceFileSystem files;
    testsupport::TemporaryFolder folder;
    ScriptedInteraction user;
    FSharedHolder<FNPath> project { new FNPath(folder.file("project").c_str(), FNPath::folderKind) };
    FSharedHolder<MRoot> root { new MRoot("Song") };
    PPool* pool { nullptr };
};

}  // namespace

TEST_F(ImportPeerTest, EachImportModeCopiesAndConvertsAsItSays) {
    struct Case {
        const char* name;
        int mode;
        bool inside;
        const char* format;
        const char* rate;  // of the file the pool then uses
        const char* bits;
        bool newFile;
    };
    const Case cases[] = {
        { "mode 4 converts the rate inside the folder and keeps 24 bits", 4, true, "-r 48000 -b 24", "44100", "24",
          true },
        { "mode 3 leaves an inside 44.1 kHz 24-bit clip alone", 3, true, "-r 44100 -b 24", "44100", "24", false },
        { "mode 3 copies and converts an outside 48 kHz clip", 3, false, "-r 48000 -b 24", "44100", "24", true },
        { "mode 2 converts an outside 8-bit clip to 16 bits", 2, false, "-r 44100 -b 8", "44100", "16", true },
        { "mode 2 copies an outside 48 kHz 24-bit clip as it is", 2, false, "-r 48000 -b 24", "48000", "24", true },
        { "mode 0 imports where the file is", 0, false, "-r 48000 -b 24", "48000", "24", false },
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PPool::setImportMode(c.mode);
        const std::string name = "take" + std::to_string(++index) + ".wav";
        const std::string source =
            make(c.inside ? inAudio(name) : outside(name), std::string(c.format) + " -c 1", "0.5 sine 440");
        auto clip = clipOn(source);
        PMediaDescriptor* entered = pool->importMediaDescriptor(clip.get(), nullptr);
        ASSERT_NE(entered, nullptr);
        EXPECT_EQ(entered != clip.get(), c.newFile);
        EXPECT_EQ(entered->hasMediaFlag(PMediaDescriptor::createdFileFlag), c.newFile);
        const std::string used = mediatest::fullPathOf(entered);
        if (c.newFile) {
            EXPECT_EQ(std::filesystem::path(used).parent_path(), folder.file("project/Audio"));
        }
        EXPECT_EQ(mediatest::soxInfo(used, "-r"), c.rate);
        EXPECT_EQ(mediatest::soxInfo(used, "-b"), c.bits);
        EXPECT_EQ(pool->getFolderOf(entered), pool->getAudioFolder());
        if (c.mode == 2 && std::string(c.rate) == "48000") {
            EXPECT_EQ(testsupport::contentsOf(used), testsupport::contentsOf(source)) << "a plain copy";
        }
    }
    EXPECT_TRUE(user.texts.empty());
}

TEST_F(ImportPeerTest, CodedFilesAreAlwaysConvertedToTheProjectFormat) {
    const std::string wave = make(outside("song.wav"), "-r 48000 -b 16 -c 2", "1 sine 300 sine 500");
    for (const char* extension : { "mp3", "flac" }) {
        SCOPED_TRACE(extension);
        const std::string coded = outside(std::string("song.") + extension);
        runCommand("ffmpeg -v error -i '" + wave + "' '" + coded + "'");
        PPool::setImportMode(PPool::doNothingMode);
        auto clip = clipOn(coded);
        PMediaDescriptor* entered = pool->importMediaDescriptor(clip.get(), nullptr);
        ASSERT_NE(entered, nullptr);
        const std::string used = mediatest::fullPathOf(entered);
        EXPECT_EQ(std::filesystem::path(used).extension(), ".wav");
        EXPECT_EQ(mediatest::soxInfo(used, "-r"), "44100");
        EXPECT_EQ(mediatest::soxInfo(used, "-b"), "16");
        EXPECT_EQ(mediatest::soxInfo(used, "-c"), "2");
        EXPECT_NEAR(std::stod(mediatest::soxInfo(used, "-D")), 1.0, 0.06);
    }
}

// AIFF has a handler of its own: its samples are plain, so it is kept as it is.
TEST_F(ImportPeerTest, AnAiffFileFromFfmpegIsNotCoded) {
    const std::string wave = make(outside("song.wav"), "-r 48000 -b 16 -c 2", "1 sine 300 sine 500");
    const std::string aiff = outside("song.aiff");
    runCommand("ffmpeg -v error -i '" + wave + "' '" + aiff + "'");
    PPool::setImportMode(PPool::doNothingMode);
    auto clip = clipOn(aiff);
    PMediaDescriptor* entered = pool->importMediaDescriptor(clip.get(), nullptr);
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(mediatest::fullPathOf(entered), aiff);
    EXPECT_EQ(mediatest::soxInfo(aiff, "-r"), "48000");
}

TEST_F(ImportPeerTest, ACodedFileBecomesTheAudioDevicesRecordFileType) {
    const std::string wave = make(outside("take.wav"), "-r 44100 -b 16 -c 1", "0.5 sine 300");
    const std::string coded = outside("take.flac");
    runCommand("ffmpeg -v error -i '" + wave + "' '" + coded + "'");
    PStudio studio;
    auto* device = new PAudioDevice("Audio", 2);
    device->setRecordFileType(PAudioDevice::broadcastWaveFile);
    ASSERT_TRUE(studio.addDevice(device, 0));
    device->release();
    PPool::setImportMode(PPool::doNothingMode);
    auto clip = clipOn(coded);
    PMediaDescriptor* entered = pool->importMediaDescriptor(clip.get(), nullptr);
    ASSERT_NE(entered, nullptr);
    const std::string chunks = runCommand("python3 -c \"import sys; d=open(sys.argv[1],'rb').read(); i=12; o=[]\n"
                                          "while i + 8 <= len(d):\n n=int.from_bytes(d[i+4:i+8],'little'); "
                                          "o.append(d[i:i+4].decode()); i += 8 + n + (n & 1)\n"
                                          "print(' '.join(o))\" '" +
                                          mediatest::fullPathOf(entered) + "'");
    EXPECT_NE(chunks.find("bext"), std::string::npos) << chunks;
    EXPECT_EQ(mediatest::soxInfo(mediatest::fullPathOf(entered), "-r"), "44100");

    device->setRecordFileType(PAudioDevice::aiffFile);
    runCommand("ffmpeg -v error -i '" + wave + "' '" + outside("other.flac") + "'");
    auto again = clipOn(outside("other.flac"));
    PMediaDescriptor* aiff = pool->importMediaDescriptor(again.get(), nullptr);
    ASSERT_NE(aiff, nullptr);
    EXPECT_EQ(std::filesystem::path(mediatest::fullPathOf(aiff)).extension(), ".aif");
    EXPECT_EQ(mediatest::soxInfo(mediatest::fullPathOf(aiff), "-t"), "aiff");
    EXPECT_EQ(mediatest::soxInfo(mediatest::fullPathOf(aiff), "-r"), "44100");
}

TEST_F(ImportPeerTest, RateConversionIsCloseToSox) {
    PPool::setImportMode(PPool::convertIfNeededMode);
    const std::string source = make(outside("tone.wav"), "-r 48000 -b 16 -c 1", "1 sine 997 gain -6");
    auto clip = clipOn(source);
    PMediaDescriptor* entered = pool->importMediaDescriptor(clip.get(), nullptr);
    ASSERT_NE(entered, nullptr);
    const auto ours = mediatest::samplesOf("sox '" + mediatest::fullPathOf(entered) + "' -t s16 -");
    const auto theirs = mediatest::samplesOf("sox '" + source + "' -t s16 -r 44100 - rate -v");
    ASSERT_GT(ours.size(), 40000u);
    ASSERT_NEAR(double(ours.size()), double(theirs.size()), 64.0);
    // Compared away from the ends, where the two filters start and stop differently.
    double signal = 0.0;
    double noise = 0.0;
    for (std::size_t i = 2000; i + 2000 < std::min(ours.size(), theirs.size()); ++i) {
        signal += double(theirs[i]) * theirs[i];
        noise += (double(ours[i]) - theirs[i]) * (double(ours[i]) - theirs[i]);
    }
    EXPECT_GT(10.0 * std::log10(signal / std::max(noise, 1.0)), 60.0);
}

TEST_F(ImportPeerTest, ASecondImportAsksForANewVersionOrReuse) {
    PPool::setImportMode(PPool::doNothingMode);
    const std::string source = make(outside("Vox.wav"), "-r 44100 -b 16 -c 1", "0.1 sine 440");
    auto first = clipOn(source);
    ASSERT_EQ(pool->importMediaDescriptor(first.get(), nullptr), first.get());
    auto second = clipOn(source);
    user.buttons = { 1 };
    PMediaDescriptor* version = pool->importMediaDescriptor(second.get(), nullptr);
    ASSERT_NE(version, nullptr);
    ASSERT_EQ(user.texts.size(), 1u);
    EXPECT_EQ(user.texts[0],
              "Media \"Vox\" already in pool.\nDo you want to create a new version or use the existing?");
    EXPECT_EQ(std::string(version->getNameText().getChars()), "Vox (2)");
    auto third = clipOn(source);
    user.buttons = { 2 };
    EXPECT_EQ(pool->importMediaDescriptor(third.get(), nullptr), first.get()) << "Reuse";
    user.buttons = { 3 };
    EXPECT_EQ(pool->importMediaDescriptor(third.get(), nullptr), nullptr) << "Cancel";
    EXPECT_EQ(pool->countMedia(), 2);
}

TEST_F(ImportPeerTest, AFiveChannelFileBecomesFiveMonoClipsInItsOwnFolder) {
    const std::string source =
        make(outside("Drums.wav"), "-r 44100 -b 16 -c 5", "0.6 sine 100 sine 200 sine 300 square 400 noise");
    const std::string stereo = make(outside("Pad.wav"), "-r 44100 -b 16 -c 2", "0.2 sine 100 sine 200");
    PPool::setImportMode(PPool::doNothingMode);
    FSharedHolder<FNPath> fivePath(new FNPath(source.c_str(), FNPath::fileKind));
    FSharedHolder<FNPath> stereoPath(new FNPath(stereo.c_str(), FNPath::fileKind));
    std::vector<PMediaDescriptor*> imported;
    user.buttons = { 1 };
    ASSERT_TRUE(pool->importFiles({ fivePath.get(), stereoPath.get() }, false, &imported, "PAudioClip"));
    EXPECT_EQ(user.texts.at(0), "Multi channel files will be split and converted to the project settings if needed.");
    ASSERT_EQ(imported.size(), 6u);
    GTreeEntry* drums = pool->getFolderOf(imported[0]);
    ASSERT_NE(drums, pool->getAudioFolder());
    EXPECT_EQ(drums->getParent(), pool->getAudioFolder());
    EXPECT_EQ(std::string(drums->getOwnTitle()->getChars()), "Drums");
    for (int channel = 0; channel < 5; ++channel) {
        SCOPED_TRACE(channel);
        const std::string file = mediatest::fullPathOf(imported[static_cast<std::size_t>(channel)]);
        EXPECT_EQ(pool->getFolderOf(imported[static_cast<std::size_t>(channel)]), drums);
        EXPECT_EQ(mediatest::soxInfo(file, "-c"), "1");
        EXPECT_EQ(mediatest::samplesOf("sox '" + file + "' -t s16 -"),
                  mediatest::samplesOf("sox '" + source + "' -t s16 - remix " + std::to_string(channel + 1)));
    }
    EXPECT_EQ(mediatest::fullPathOf(imported[5]), stereo) << "a stereo file is imported whole";
}

// A file of many channels makes as many files only when the user agrees, and
// the split can be cancelled while its files are being made.
TEST_F(ImportPeerTest, ASplitIntoManyFilesAsksFirstAndCanBeCancelled) {
    constexpr int channels = 65;
    const std::string source =
        make(outside("Array.wav"), "-r 8000 -b 16 -c " + std::to_string(channels), "0.01 sine 100");
    ASSERT_EQ(mediatest::soxInfo(source, "-c"), std::to_string(channels));
    PPool::setImportMode(PPool::doNothingMode);
    FSharedHolder<FNPath> path(new FNPath(source.c_str(), FNPath::fileKind));
    std::vector<PMediaDescriptor*> imported;

    user.buttons = { 1, 2 };
    EXPECT_FALSE(pool->importFiles({ path.get() }, false, &imported, "PAudioClip"));
    ASSERT_EQ(user.texts.size(), 2u);
    EXPECT_EQ(user.texts[1], "\"Array\" has 65 channels and will be split into 65 mono files.");
    EXPECT_TRUE(imported.empty());
    EXPECT_TRUE(audioFolderFiles().empty()) << "no file is made before the answer";

    user.buttons = { 1, 1 };
    user.abortAtStep = 10;
    EXPECT_FALSE(pool->importFiles({ path.get() }, false, &imported, "PAudioClip"));
    EXPECT_EQ(user.progressSteps, 10) << "each file made is a step";
    EXPECT_FALSE(user.progressOpen);
    EXPECT_TRUE(audioFolderFiles().empty()) << "the cancelled split's files are gone";

    user.buttons = { 1, 1 };
    user.abortAtStep = -1;
    ASSERT_TRUE(pool->importFiles({ path.get() }, false, &imported, "PAudioClip"));
    EXPECT_EQ(imported.size(), static_cast<std::size_t>(channels));
    EXPECT_EQ(audioFolderFiles().size(), static_cast<std::size_t>(channels));
}

TEST_F(ImportPeerTest, RefusalsLeaveNoFileBehind) {
    PPool::setImportMode(PPool::convertIfNeededMode);
    const std::string source = make(outside("long.wav"), "-r 48000 -b 16 -c 2", "3 sine 440");
    auto clip = clipOn(source);
    user.abortAtStep = 2;
    EXPECT_EQ(pool->importMediaDescriptor(clip.get(), nullptr), nullptr);
    EXPECT_EQ(user.progressTitles.at(0), "Converting file...");
    EXPECT_EQ(user.progressSteps, 2);
    EXPECT_TRUE(audioFolderFiles().empty()) << "the cancelled conversion's file is gone";
    user.abortAtStep = -1;

    files.freeBytes = 256 * 1024;  // the converted file needs about 530 kB
    EXPECT_EQ(pool->importMediaDescriptor(clip.get(), nullptr), nullptr);
    EXPECT_EQ(user.texts.back(), "Not enough space on disk available for import!");
    EXPECT_TRUE(pool->isDiskFull());
    EXPECT_TRUE(audioFolderFiles().empty());
    files.freeBytes = -1;

    const std::string text = outside("notes.wav");
    testsupport::writeFile(text, "not audio at all");
    auto bogus = clipOn(text);
    EXPECT_EQ(pool->importMediaDescriptor(bogus.get(), nullptr), nullptr);
    EXPECT_EQ(user.texts.back(), "Error: Medium type not supported or invalid medium!\n\"notes.wav\"");
}

// Five files nothing can read, chosen with a good one: one alert names all five, the good
// file is imported.
TEST_F(ImportPeerTest, ABatchNamesItsRefusedFilesInOneAlert) {
    PPool::setImportMode(PPool::doNothingMode);
    std::vector<FSharedHolder<FNPath>> chosen;
    const auto choose = [&](const std::string& path) {
        chosen.emplace_back(new FNPath(path.c_str(), FNPath::fileKind));
    };
    choose(make(outside("good.wav"), "-r 44100 -b 16 -c 2", "1 sine 440"));
    for (const char* name : { "a.wav", "b.mp3", "c.aif", "d.txt", "e.wav" }) {
        testsupport::writeFile(outside(name), "not audio at all");
        choose(outside(name));
    }
    std::vector<FNPath*> paths;
    for (const auto& path : chosen) paths.push_back(path.get());
    std::vector<PMediaDescriptor*> imported;
    const std::size_t before = user.texts.size();
    EXPECT_TRUE(pool->importFiles(paths, false, &imported, "PAudioClip"));
    EXPECT_EQ(imported.size(), 1u);
    ASSERT_EQ(user.texts.size(), before + 1) << "one alert for the batch";
    EXPECT_EQ(user.texts.back(), "Error: Medium type not supported or invalid medium!\n\"a.wav\"\n\"b.mp3\"\n"
                                 "\"c.aif\"\n\"d.txt\"\n\"e.wav\"");
}

// The same refusal from the disk itself: a project folder on a tmpfs of 64 KiB.
TEST_F(ImportPeerTest, ASmallTmpfsRefusesTheImport) {
    PPool::setImportMode(PPool::copyToProjectMode);
    const std::string source = make(outside("long.wav"), "-r 44100 -b 16 -c 2", "2 sine 440");
    const int exitCode = testsupport::runInChild([&] {
        const std::string disk = folder.file("project");
        if (!testsupport::enterPrivateMounts() || mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
            return testsupport::childRefused;
        std::filesystem::create_directories(disk + "/Audio");
        auto clip = clipOn(source);
        user.texts.clear();
        if (pool->importMediaDescriptor(clip.get(), nullptr) != nullptr) return 1;
        if (user.texts != std::vector<std::string> { "Not enough space on disk available for import!" }) return 2;
        if (!pool->isDiskFull()) return 3;
        return audioFolderFiles().empty() ? 0 : 4;
    });
    if (exitCode == testsupport::childRefused) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(exitCode, 0);
}

TEST_F(ImportPeerTest, TheOptionsDialogDecidesInModeOne) {
    const std::string source = make(outside("Gtr.wav"), "-r 48000 -b 24 -c 1", "0.2 sine 440");
    user.importChoice = [](PImportOptions& options) {
        EXPECT_EQ(options.rateTitle(), "Sample Rate => 48.000 kHz to 44.100 kHz");
        EXPECT_EQ(options.sizeTitle(), "Sample Size => 24 Bit to 16 Bit");
        options.setCopy(true);
        options.setDoNotAskAgain(true);
    };
    auto clip = clipOn(source);
    PMediaDescriptor* entered = pool->importMediaDescriptor(clip.get(), nullptr);
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(user.optionTitles.at(0), "Import Options: Gtr");
    EXPECT_EQ(mediatest::soxInfo(mediatest::fullPathOf(entered), "-r"), "48000") << "copied, not converted";
    EXPECT_EQ(PPool::getImportMode(), PPool::copyToProjectMode) << "Do not Ask again with the copy box";
    PPool::setImportMode(PPool::askMode);
    user.importChoice = nullptr;
    auto again = clipOn(make(outside("Bass.wav"), "-r 48000 -b 24 -c 1", "0.2 sine 110"));
    EXPECT_EQ(pool->importMediaDescriptor(again.get(), nullptr), nullptr) << "cancelled";
}

TEST(PImportOptionsTest, TheStoredImportModeIsTakenAtStartUp) {
    FDefaultPool* settings = FDefaultPool::getGlobal();
    ASSERT_NE(settings, nullptr);
    for (const std::int32_t stored : { 3, 7 }) {
        PPool::setImportMode(PPool::askMode);
        settings->setInt(PPool::defaultsSection, PPool::importModeKey, stored);
        EXPECT_TRUE(PImportOptions::fillDefaultSettings());
        EXPECT_EQ(PPool::getImportMode(), stored == 3 ? 3 : PPool::askMode) << stored;
    }
    PPool::setImportMode(PPool::askMode);
}

TEST(PImportOptionsTest, BoxesFollowTheQuestionsRules) {
    PImportOptions inside(true, 44100.0, 44100.0, 16, 16, false);
    EXPECT_FALSE(inside.isCopyEnabled());
    EXPECT_FALSE(inside.isRateEnabled());
    EXPECT_FALSE(inside.isSizeEnabled());
    EXPECT_EQ(inside.rateTitle(), "Sample Rate");

    PImportOptions file(false, 44100.0, 48000.0, 16, 24, false);
    file.setRate(true);
    EXPECT_TRUE(file.getCopy()) << "a conversion copies";
    file.setSize(true);
    file.setCopy(false);
    EXPECT_FALSE(file.getRate());
    EXPECT_FALSE(file.getSize());
    file.setSize(true);
    EXPECT_EQ(file.chosenMode(), PPool::convertIfNeededMode);

    PImportOptions batch(false, 0.0, 0.0, 0, 0, true);
    batch.setRate(false);
    EXPECT_EQ(batch.copyTitle(), "Copy Files to Working Directory");
    EXPECT_EQ(batch.rateTitle(), "Convert and Copy to Project If Needed");
    batch.setCopy(true);
    EXPECT_EQ(batch.chosenMode(), PPool::copyToProjectMode);
    batch.setRate(true);
    EXPECT_EQ(batch.chosenMode(), PPool::convertIfNeededMode);
}

TEST_F(ImportPeerTest, ABatchAsksOnceAndRestoresTheMode) {
    int asked = 0;
    user.importChoice = [&](PImportOptions& options) {
        ++asked;
        options.setRate(true);
    };
    {
        ImportOptionsBatch single;
        EXPECT_TRUE(single.begin(1));
    }
    EXPECT_EQ(asked, 0);
    {
        ImportOptionsBatch batch;
        EXPECT_TRUE(batch.begin(2));
        EXPECT_EQ(PPool::getImportMode(), PPool::convertIfNeededMode);
        batch.end();
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(PPool::getImportMode(), PPool::askMode);
    user.importChoice = nullptr;
    ImportOptionsBatch cancelled;
    EXPECT_FALSE(cancelled.begin(3));
}

TEST_F(ImportPeerTest, EachAudioStreamOfAVideoBecomesAClip) {
    const std::string video = outside("scene.mkv");
    runCommand("ffmpeg -v error -f lavfi -i testsrc=duration=1:size=64x48:rate=10 "
               "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 "
               "-f lavfi -i sine=frequency=1000:sample_rate=44100:duration=1 "
               "-map 0 -map 1 -map 2 -c:v mpeg4 -c:a pcm_s16le '" +
               video + "'");
    FSharedHolder<FNPath> path(new FNPath(video.c_str(), FNPath::fileKind));
    FSharedHolder<FNPath> absent(new FNPath(outside("absent.mkv").c_str(), FNPath::fileKind));
    std::vector<PMediaDescriptor*> clips;
    std::vector<std::string> failures;
    EXPECT_TRUE(pool->importAudioStreams({ absent.get(), path.get() }, &clips, &failures));
    EXPECT_TRUE(failures.empty());
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(audioFolderFiles(), (std::vector<std::string> { "scene-01.wav", "scene.wav" }));
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(clips[static_cast<std::size_t>(n)]->hasMediaFlag(PMediaDescriptor::createdFileFlag));
        EXPECT_EQ(pool->getFolderOf(clips[static_cast<std::size_t>(n)]), pool->getAudioFolder());
        EXPECT_EQ(
            mediatest::samplesOf("sox '" + mediatest::fullPathOf(clips[static_cast<std::size_t>(n)]) + "' -t s16 -"),
            mediatest::samplesOf("ffmpeg -v error -i '" + video + "' -map 0:a:" + std::to_string(n) + " -f s16le -"));
    }
    // Aborted streams are skipped without a failure text, and leave no file.
    user.abortAtStep = 0;
    clips.clear();
    EXPECT_TRUE(pool->importAudioStreams({ path.get() }, &clips, &failures));
    EXPECT_TRUE(clips.empty());
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(audioFolderFiles(), (std::vector<std::string> { "scene-01.wav", "scene.wav" }));
}

// The whole road: an MP3 imported into the project becomes a WAVE file in its
// audio folder, whose peak file is then built and read back by python3.
TEST_F(ImportPeerTest, AnImportedMp3GetsItsWaveformPeakFile) {
    const std::string wave = make(outside("Demo.wav"), "-r 44100 -b 16 -c 2", "1.5 sine 220 square 330 gain -3");
    const std::string mp3 = outside("Demo.mp3");
    runCommand("lame --quiet '" + wave + "' '" + mp3 + "'");
    FSharedHolder<FNPath> chosen(new FNPath(mp3.c_str(), FNPath::fileKind));
    std::vector<PMediaDescriptor*> imported;
    PPool::setImportMode(PPool::doNothingMode);
    ASSERT_TRUE(pool->importFiles({ chosen.get() }, false, &imported, "PAudioClip"));
    ASSERT_EQ(imported.size(), 1u);
    const std::string used = mediatest::fullPathOf(imported[0]);
    EXPECT_EQ(used, inAudio("Demo.wav"));

    FSharedHolder<FNPath> audioPath(new FNPath(used.c_str(), FNPath::fileKind));
    FSharedHolder<AudioFile> file(new AudioFile(audioPath.get()));
    ASSERT_TRUE(file->isValid());
    FSharedHolder<FNPath> images(new FNPath(folder.file("project/Images").c_str(), FNPath::folderKind));
    FSharedHolder<FNPath> peakPath(makePeakFilePath(file.get(), images.get(), audioPath.get()));
    ASSERT_TRUE(peakPath);
    FSharedHolder<AudioImage> image(new AudioImage(file.get(), peakPath.get(), false));
    ASSERT_TRUE(image->ensureCurrent());
    const std::int64_t peaks = (file->getLength() + 255) / 256;
    EXPECT_EQ(image->getPairCount(), peaks * 2);
    const std::string header = runCommand("python3 -c \"import struct,sys; h=open(sys.argv[1],'rb').read(96); "
                                          "print(*struct.unpack('>4s7i', h[:32]))\" '" +
                                          std::string(peakPath->fullPath().getChars()) + "'");
    EXPECT_EQ(header, "b'PIFF' 100 96 2 " + std::to_string(file->getLength()) + " 256 -1 0\n");
}

TEST_F(ImportPeerTest, TheReplaceCommandPutsAnAudioFileIntoAVideo) {
    const std::string video = outside("clip.mkv");
    runCommand("ffmpeg -v error -f lavfi -i testsrc=duration=1:size=64x48:rate=10 "
               "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -c:v mpeg4 -c:a pcm_s16le '" +
               video + "'");
    const std::string sound = make(outside("voice.wav"), "-r 44100 -b 16 -c 1", "1 sine 880");
    user.fileGroups = { { video }, {} };
    EXPECT_FALSE(PPool::replaceAudioStreamInVideo()) << "no audio file chosen";
    user.fileGroups = { { video }, { sound } };
    ASSERT_TRUE(PPool::replaceAudioStreamInVideo());
    EXPECT_EQ(user.titles, (std::vector<std::string> { "Select video file", "Select audio file", "Select video file",
                                                       "Select audio file" }));
    EXPECT_EQ(user.progressTitles.back(), "Replacing audio stream in video file...");
    EXPECT_EQ(mediatest::samplesOf("ffmpeg -v error -i '" + video + "' -map 0:a:0 -f s16le -"),
              mediatest::samplesOf("sox '" + sound + "' -t s16 -"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.getPath()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) { return name.find("-replacing") != std::string::npos; }),
              0);
}

TEST_F(ImportPeerTest, AVideoImportBringsItsPicturesAndOnceItsSound) {
    const std::string video = outside("take.mkv");
    runCommand("ffmpeg -v error -f lavfi -i testsrc=duration=2:size=64x48:rate=10 "
               "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 "
               "-map 0 -map 1 -c:v mpeg4 -c:a pcm_s16le '" +
               video + "'");
    user.extractAudio = true;
    user.fileGroups = { { video } };
    std::vector<PMediaDescriptor*> imported;
    ASSERT_TRUE(pool->importVideo(&imported));
    EXPECT_EQ(user.titles.at(0), "Import Video");
    ASSERT_EQ(imported.size(), 2u);
    auto* clip = dynamic_cast<PVideoClip*>(imported[0]);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(pool->getFolderOf(clip), pool->getVideoFolder());
    EXPECT_EQ(clip->getFrameCount(), 20);
    EXPECT_EQ(clip->getSampleRate(), 10.0);
    EXPECT_EQ(clip->getWidth(), 64);
    EXPECT_EQ(clip->getHeight(), 48);
    EXPECT_TRUE(imported[1]->isKindOf("PAudioClip"));
    EXPECT_EQ(audioFolderFiles(), (std::vector<std::string> { "take.wav" }));

    // The same video again: the duplicate question, and no second extraction.
    imported.clear();
    user.fileGroups = { { video } };
    user.buttons = { 1 };
    EXPECT_TRUE(pool->importVideo(&imported));
    EXPECT_EQ(user.texts.back(),
              "Media \"take\" already in pool.\nDo you want to create a new version or use the existing?");
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(std::string(imported[0]->getNameText().getChars()), "take (2)");
    EXPECT_EQ(audioFolderFiles(), (std::vector<std::string> { "take.wav" }));
}

// An MP3 file opens through its own handler, which decodes it: the import
// still converts it, and the samples are the peer decoder's.
TEST_F(ImportPeerTest, AnMp3IsReadThroughItsFileHandler) {
    const std::string wave = make(outside("tune.wav"), "-r 44100 -b 16 -c 2", "1 sine 300 sine 500");
    const std::string mp3 = outside("tune.mp3");
    runCommand("lame --quiet -t '" + wave + "' '" + mp3 + "'");
    FSharedHolder<FNPath> path(new FNPath(mp3.c_str(), FNPath::fileKind));
    PImportSource source;
    ASSERT_TRUE(source.open(path.get()));
    EXPECT_NE(source.getFile(), nullptr);
    EXPECT_TRUE(source.isCoded());
    EXPECT_EQ(source.getChannelCount(), 2);
    EXPECT_EQ(source.getBitsPerSample(), 16);

    const std::string converted = outside("tune-converted.wav");
    FSharedHolder<FNPath> targetPath(new FNPath(converted.c_str(), FNPath::fileKind));
    AudioFile* target = source.createTarget(targetPath.get(), 44100.0f, 16, 2);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(source.copyInto(target, nullptr), PImportSource::Result::done);
    target->close();
    target->release();
    const std::string expected = runCommand("mpg123 -q --no-gapless -s '" + mp3 + "' 2>/dev/null");
    ASSERT_GT(expected.size(), 100000u);
    EXPECT_TRUE(runCommand("sox '" + converted + "' -t raw -") == expected);
}
