// Fades and crossfades without peers: lengths and curves, when a render is
// due, the files' names and folders, stored forms, the hand-over queue and the
// delayed deletion of replaced files on the controller's virtual clock.

#include "audio/MCrossFade.h"
#include "audio/MCrossFadeUpdateChecker.h"
#include "audio/MFadeFiles.h"
#include "audio/MFadeIn.h"
#include "audio/MFadeOut.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/tests/FadeFixtures.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "audiofile/AudioImage.h"
#include "audiofile/AudioMemoryStream.h"
#include "collect/FMemoryStream.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "engine/MContext.h"
#include "engine/MInterpolator.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPartEvent.h"
#include "engine/MPoint.h"
#include "media/PPool.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/gui/WindowFixture.h"

#include <filesystem>
#include <set>

namespace {

template <class T>
FSharedHolder<T> roundTrip(const CmObject* object, const char* className) {
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        EXPECT_TRUE(archive.writeSharedObject(object));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    return FSharedHolder<T>(dynamic_cast<T*>(reader.readSharedObject(className)));
}

// ".../Fades/" + prefix + five digits, maybe "-NN", then ".wav".
bool isFadeFileName(const std::string& path, const std::string& prefix) {
    const std::string folderPart = "/Fades/" + prefix;
    const std::size_t at = path.rfind(folderPart);
    if (at == std::string::npos) return false;
    std::string rest = path.substr(at + folderPart.size());
    const auto digits = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (rest.size() < 9 || !digits(rest.substr(0, 5))) return false;
    rest = rest.substr(5);
    if (rest[0] == '-') {
        if (!digits(rest.substr(1, 2))) return false;
        rest = rest.substr(3);
    }
    return rest == ".wav";
}

class FadeTest : public FadeFixture { };

TEST_F(FadeTest, LengthKeepsTheCurveShapeThroughZero) {
    auto* power = new MLinearInterpolator();
    power->addPoint(MPoint(0.0, 0.0));
    power->addPoint(MPoint(0.5, 0.8));
    power->addPoint(MPoint(1.0, 1.0));
    FSharedHolder<MFadeIn> fade(new MFadeIn(power));
    fade->setLength(100.0);
    EXPECT_DOUBLE_EQ(fade->getLength(), 100.0);
    EXPECT_DOUBLE_EQ(fade->getCurve()->getValue(50.0), 0.8);
    EXPECT_TRUE(fade->isMarkedForRender());
    fade->setLength(0.0);
    EXPECT_EQ(fade->getCurve(), nullptr);
    EXPECT_DOUBLE_EQ(fade->getLength(), 0.0);
    EXPECT_EQ(fade->getFadeFile(), nullptr) << "no curve, no fade";
    fade->setLength(300.0);
    ASSERT_NE(fade->getCurve(), nullptr);
    EXPECT_DOUBLE_EQ(fade->getCurve()->getValue(150.0), 0.8) << "the old shape, rescaled";
    FSharedHolder<MFadeOut> fresh(new MFadeOut());
    FSharedHolder<MInterpolator> refused(MLinearInterpolator::makeRamp(1.0, 0.0));
    EXPECT_FALSE(fresh->setCurve(refused.get())) << "no current curve";
    fresh->setLength(10.0);
    EXPECT_DOUBLE_EQ(fresh->getCurve()->getValue(2.5), 0.75) << "the default fade-out";
    EXPECT_TRUE(fresh->setCurve(MLinearInterpolator::makeRamp(0.0, 1.0)));
}

TEST_F(FadeTest, DefaultCurvesComeFromTheStore) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    FSharedHolder<MInterpolator> plain(MFade::getDefaultFadeInCurve());
    EXPECT_DOUBLE_EQ(plain->getValue(0.25), 0.25);
    FSharedHolder<MInterpolator> stored(MLinearInterpolator::makeRamp(0.5, 1.0));
    MFade::storeDefaultFadeInCurve(stored.get());
    FSharedHolder<MInterpolator> read(MFade::getDefaultFadeInCurve());
    EXPECT_DOUBLE_EQ(read->getValue(0.0), 0.5);
    EXPECT_NE(read.get(), stored.get());
    defaults->setObject(MFade::fadeInSection, MFade::defaultCurveKey, nullptr);
    MInterpolator* left = nullptr;
    MInterpolator* right = nullptr;
    MCrossFade::getDefaultCurves(left, right);
    EXPECT_DOUBLE_EQ(left->getValue(0.25), 0.75);
    EXPECT_DOUBLE_EQ(right->getValue(0.25), 0.25);
    left->release();
    right->release();
    EXPECT_DOUBLE_EQ(MCrossFade::getDefaultLength(), 0.03);
    EXPECT_TRUE(MCrossFade::setDefaultLength(0.05));
    EXPECT_DOUBLE_EQ(MCrossFade::getDefaultLength(), 0.05);
    MCrossFade::setDefaultLength(0.03);
}

TEST_F(FadeTest, FadeFilesGetFreshFiveDigitNamesInTheirFolder) {
    FadeProject project(folder.getPath());
    auto clip = clipOf(waveWithRoom("source.wav", 1000));
    clip->setRoot(project.root.get());
    std::set<std::string> made;
    for (const char* prefix : { MFadeFiles::fadeInPrefix, MFadeFiles::fadeOutPrefix, MFadeFiles::crossFadePrefix }) {
        for (int n = 0; n < 20; ++n) {
            FSharedHolder<AudioFile> file(MFadeFiles::createFadeFile(prefix, clip.get(), nullptr, false));
            ASSERT_TRUE(file);
            const std::string path = file->getPath()->fullPath().getChars();
            EXPECT_TRUE(isFadeFileName(path, prefix)) << path;
            EXPECT_TRUE(made.insert(path).second) << "never the same file twice";
            EXPECT_TRUE(MFadeFiles::mayDelete(file->getPath(), project.root.get()));
            file->close();
        }
    }
    // Without a project the private temporary folder takes them.
    FSharedHolder<PAudioClip> loose(clipOf(waveWithRoom("loose.wav", 100)));
    FSharedHolder<AudioFile> temporaryFile(MFadeFiles::createFadeFile("FadeIn", loose.get(), nullptr, true));
    ASSERT_TRUE(temporaryFile);
    CmText temporary;
    ASSERT_TRUE(FSpecialFolders::getFolder(FSpecialFolders::temporaryFolder, temporary));
    EXPECT_EQ(std::string(temporaryFile->getPath()->fullPath().getChars()).rfind(temporary.getChars(), 0), 0u);
    EXPECT_EQ(std::filesystem::status(temporary.getChars()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(temporaryFile->getSampleType(), AudioStream::floatSamples);
    temporaryFile->close();
    // Files the program did not make are never deleted.
    EXPECT_FALSE(MFadeFiles::mayDelete(nativePath(file("source.wav")).get(), project.root.get()));
}

TEST_F(FadeTest, StoredFadesTakeMatchingFilesOnly) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> changeOnDisk;
        std::uint32_t flags;
        bool hasFile;
    };
    const Case cases[] = {
        { "matching", [](const std::string&) {}, MFadeFiles::notOwnFile, true },
        { "missing", [](const std::string& path) { std::filesystem::remove(path); },
          MFadeFiles::mustRender | MFadeFiles::fileMissing, false },
        { "other length",
          [this](const std::string& path) { waveWithRoom(path.substr(folder.getPath().size() + 1), 299); },
          MFadeFiles::mustRender, false },
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = waveWithRoom("Fades/FadeIn0000" + std::to_string(++number) + ".wav", 300);
        FSharedHolder<MFadeIn> fade(new MFadeIn(MLinearInterpolator::makeRamp(0.0, 1.0)));
        fade->setLength(300.0);
        FSharedHolder<AudioFile> stored(new AudioFile(nativePath(path).get()));
        fade->setFadeFile(stored.get());
        FMemoryStream stream;
        {
            FStreamArchive archive(&stream, true);
            ASSERT_TRUE(archive.writeSharedObject(fade.get()));
        }
        EXPECT_TRUE(fade->getFlags() & MFadeFiles::notOwnFile) << "a saved file is kept";
        c.changeOnDisk(path);
        stream.rewind();
        FStreamArchive reader(&stream, false);
        FSharedHolder<MFadeIn> read(dynamic_cast<MFadeIn*>(reader.readSharedObject("MFadeIn")));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getFlags(), c.flags);
        EXPECT_EQ(read->getFadeFile() != nullptr, c.hasFile);
        EXPECT_DOUBLE_EQ(read->getLength(), 300.0);
    }
    FSharedHolder<MFadeOut> none(new MFadeOut());
    auto bare = roundTrip<MFadeOut>(none.get(), "MFadeOut");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->getCurve(), nullptr);
    EXPECT_EQ(bare->getFlags(), MFadeFiles::mustRender);
}

// A project opened from another place names its fade file where it was: the
// pool's mappers find it where it is now, but only a file of the stored frame count.
TEST_F(FadeTest, AStoredFadeFileMovesToAMappedFileOfTheSameLengthOnly) {
    struct Case {
        const char* name;
        int framesThere;
        bool relocated;
    };
    int number = 0;
    for (const Case& c : { Case { "same length", 300, true }, Case { "other length", 299, false } }) {
        SCOPED_TRACE(c.name);
        const std::string name = "FadeIn0001" + std::to_string(++number) + ".wav";
        const std::string was = waveWithRoom("Was/Fades/" + name, 300);
        FSharedHolder<MFadeIn> fade(new MFadeIn(MLinearInterpolator::makeRamp(0.0, 1.0)));
        fade->setLength(300.0);
        FSharedHolder<AudioFile> stored(new AudioFile(nativePath(was).get()));
        fade->setFadeFile(stored.get());
        stored.reset();
        // Saved while the file is there; read once it has gone.
        FMemoryStream stream;
        {
            FStreamArchive archive(&stream, true);
            ASSERT_TRUE(archive.writeSharedObject(fade.get()));
        }
        std::filesystem::remove(was);
        const std::string now = waveWithRoom("Now/Fades/" + name, c.framesThere);
        stream.rewind();
        FStreamArchive reader(&stream, false);
        FSharedHolder<MFadeIn> missing(dynamic_cast<MFadeIn*>(reader.readSharedObject("MFadeIn")));
        ASSERT_TRUE(missing);
        ASSERT_EQ(missing->getFadeFile(), nullptr) << "missing where it was";
        const auto folderPath = [this](const std::string& relative) {
            return FSharedHolder<FNPath>(new FNPath((file(relative) + "/").c_str(), FNPath::folderKind));
        };
        FSharedHolder<PPool> pool(new PPool(folderPath("Now").get()));
        EXPECT_FALSE(missing->relocateFile(pool.get())) << "a pool without mappers";
        pool->addPathMapper(folderPath("Now/Fades").get());
        EXPECT_EQ(missing->relocateFile(pool.get()), c.relocated);
        AudioFile* relocated = missing->getFadeFile();
        ASSERT_EQ(relocated != nullptr, c.relocated);
        if (!relocated) continue;
        EXPECT_STREQ(relocated->getPath()->fullPath().getChars(), now.c_str());
        EXPECT_EQ(missing->getFlags(), MFadeFiles::notOwnFile) << "found, nothing to render, never deleted";
        missing.reset();
        EXPECT_TRUE(std::filesystem::exists(now));
    }
}

TEST_F(FadeTest, StoredCrossFadesKeepTheUpperFlagBits) {
    FSharedHolder<MCrossFade> crossFade(new MCrossFade(nullptr));
    ASSERT_NE(crossFade->getLeftCurve(), nullptr);
    auto read = roundTrip<MCrossFade>(crossFade.get(), "MCrossFade");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getFlags(), MFadeFiles::mustRender) << "a program-made crossfade stores 0 above the low bits";
    EXPECT_TRUE(read->getLeftCurve()->isEqual(crossFade->getLeftCurve()));
    // The stored int32 becomes the bits from 0x10 up.
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeObject(nullptr, false) && archive.writeObject(nullptr, false) &&
                    archive.writeSharedObject(nullptr) && stream.writeInt32(0x5) && stream.writeInt64(0));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    MCrossFade raw;
    ASSERT_TRUE(raw.readFrom(&reader));
    EXPECT_EQ(raw.getFlags(), (0x5u << 4) | MFadeFiles::mustRender);
}

TEST_F(FadeTest, RenderDecisions) {
    FadeProject project(folder.getPath());
    auto clip = clipOf(waveWithRoom("decide.wav", 20000));
    TestFadeEvent* event = project.addEvent(clip.get(), 0.0, 10000.0, 100.0);
    FSharedHolder<MFadeIn> fade(new MFadeIn());
    fade->setLength(500.0);
    fade->setOwnerEvent(event);
    EXPECT_TRUE(fade->isMarkedForRender()) << "a length but no file";
    EXPECT_DOUBLE_EQ(fade->getLastStart(), 100.0);
    fade->render(event);
    ASSERT_TRUE(serveUntil([&] { return fade->getFadeFile() != nullptr; }));
    EXPECT_FALSE(fade->isRenderPending());
    const std::string first = fade->getFadeFile()->getPath()->fullPath().getChars();
    fade->render(event);
    EXPECT_FALSE(fade->isRenderPending()) << "nothing changed";
    event->setOffset(100.0 + 1e-12);
    fade->render(event);
    EXPECT_FALSE(fade->isRenderPending()) << "a move within 1e-10";
    // A fade shorter than half a frame drops its file.
    fade->setLength(0.4);
    fade->render(event);
    EXPECT_EQ(fade->getFadeFile(), nullptr);
    EXPECT_FALSE(fade->isRenderPending());
    ASSERT_TRUE(serveUntil([&] { return MFadeModifier::get().getCount() == 1; }));
    EXPECT_TRUE(std::filesystem::exists(first)) << "deleted later, not at once";
}

TEST_F(FadeTest, AJobWhoseFileCannotBeMadeLeavesTheFadeAsItWas) {
    auto clip = clipOf(waveWithRoom("keep.wav", 20000));
    FSharedHolder<MFadeOut> fade(new MFadeOut());
    fade->setLength(500.0);
    {
        FadeProject project(folder.getPath());
        TestFadeEvent* event = project.addEvent(clip.get(), 0.0, 10000.0, 0.0);
        fade->render(event);
        ASSERT_TRUE(serveUntil([&] { return fade->getFadeFile() != nullptr && !fade->isRenderPending(); }));
    }
    AudioFile* before = fade->getFadeFile();
    // A project whose "Fades" is a plain file: no fade file can be made there.
    std::filesystem::create_directory(file("blocked"));
    writeFile(file("blocked/Fades"), "not a folder");
    FadeProject blocked(file("blocked"));
    TestFadeEvent* event = blocked.addEvent(clip.get(), 0.0, 10000.0, 0.0);
    fade->setLength(700.0);
    fade->render(event);
    EXPECT_FALSE(fade->isRenderPending()) << "the job left its list";
    EXPECT_EQ(fade->getFadeFile(), before) << "the previous file stays";
    ASSERT_TRUE(serveUntil([] { return MFadeModifier::get().isEmpty(); })) << "nothing queued for deletion";
    EXPECT_TRUE(std::filesystem::exists(before->getPath()->fullPath().getChars()));
}

// Clip images need a project as fades do.
class ClipImageTest : public FadeFixture { };

TEST_F(ClipImageTest, ImagesLiveInTheProjectsImagesFolder) {
    FadeProject project(folder.getPath());
    auto clip = clipOf(waveWithRoom("imaged.wav", 5000));
    EXPECT_EQ(clip->createAudioImage(nullptr), nullptr) << "no project: no images folder";
    clip->setRoot(project.root.get());
    PAudioImage* image = clip->createAudioImage(nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(file("Images")));
    AudioImage* peaks = image->getPeakData();
    ASSERT_NE(peaks, nullptr);
    const std::string peakPath = peaks->getPath()->fullPath().getChars();
    EXPECT_EQ(peakPath.rfind(file("Images/imaged"), 0), 0u) << peakPath;
    ASSERT_TRUE(peaks->build(0, 0));
    ASSERT_TRUE(peaks->saveComplete());
    // Another clip of the same file takes the saved peaks.
    auto again = clipOf(file("imaged.wav"));
    again->setRoot(project.root.get());
    PAudioImage* opened = again->createAudioImage(nullptr);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getPeakData()->getPairCount(), peaks->getPairCount());
    EXPECT_EQ(again->getAudioImage(false), opened);
    // A frozen clip never takes an existing peak file.
    auto frozen = clipOf(file("imaged.wav"));
    frozen->setRoot(project.root.get());
    frozen->setMediaFlag(PAudioClip::frozenFlag, true);
    PAudioImage* fresh = frozen->createAudioImage(nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getPeakData()->getPairCount(), 0);
    frozen->setRoot(nullptr);
    again->setRoot(nullptr);
    clip->setRoot(nullptr);
}

// The must-show queue cases run on the controller's virtual clock.
class FadeQueueTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        FInitializer::runInitializers();
        if (FJobThread::getGlobal() == nullptr) new FJobThread();
    }
    void TearDown() override {
        MFadeModifier::get().clear();
        MCrossFadeUpdateChecker::get().clear();
        if (FJobThread* thread = FJobThread::getGlobal()) thread->stop();
        WindowTest::TearDown();
    }
    // Runs the loop in steps of virtual time until the condition holds, for at most a minute
    // of real time: the job thread renders on the real clock, slowly on a busy machine.
    bool runUntil(const std::function<bool()>& done) {
        return testsupport::waitUntil(
            [&] {
                if (done()) return true;
                runFor(10 * ms);
                return done();
            },
            std::chrono::seconds(60), std::chrono::milliseconds(1));
    }
    std::string wave(const std::string& name, std::int64_t frames) {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(frames), 1000);
        EXPECT_TRUE(writeWave(folder.file(name), WaveFormat {}, samples.data(), frames));
        return folder.file(name);
    }

    TemporaryFolder folder;
};

TEST_F(FadeQueueTest, TheLastOfTwoQuickRendersWinsAndReplacedFilesGoAfterFiveSeconds) {
    FadeProject project(folder.getPath());
    FSharedHolder<PAudioClip> clip(new PAudioClip(nativePath(wave("q.wav", 44100)).get()));
    TestFadeEvent* event = project.addEvent(clip.get(), 0.0, 40000.0, 0.0);
    FSharedHolder<MFadeIn> fade(new MFadeIn());
    fade->setLength(20000.0);
    FJobThread::getGlobal()->pause();
    fade->render(event);
    fade->setLength(10000.0);
    fade->render(event);
    FJobThread::getGlobal()->resume();
    ASSERT_TRUE(runUntil([&] { return fade->getFadeFile() && !fade->isRenderPending(); }));
    EXPECT_EQ(fade->getFadeFile()->getLength(), 10000) << "the second render's file";
    const std::string kept = fade->getFadeFile()->getPath()->fullPath().getChars();
    ASSERT_TRUE(runUntil([&] { return MFadeModifier::get().isEmpty(); })) << "the stopped job's file is deleted";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("Fades")), {}), 1);

    fade->setLength(5000.0);
    fade->render(event);
    ASSERT_TRUE(runUntil([&] { return fade->getFadeFile() && fade->getFadeFile()->getLength() == 5000; }));
    EXPECT_TRUE(std::filesystem::exists(kept));
    runFor(4900 * ms);
    EXPECT_TRUE(std::filesystem::exists(kept)) << "at 4.9 s after the takeover";
    runFor(200 * ms);
    EXPECT_FALSE(std::filesystem::exists(kept)) << "after 5 s";
    EXPECT_TRUE(MFadeModifier::get().isEmpty());
}

TEST_F(FadeQueueTest, TheCheckerRendersMovedCrossFadesAndDropsClosedProjects) {
    auto project = std::make_unique<FadeProject>(folder.getPath());
    FSharedHolder<PAudioClip> clip(new PAudioClip(nativePath(wave("x.wav", 44100)).get()));
    TestFadeEvent* left = project->addEvent(clip.get(), 0.0, 20000.0, 0.0);
    TestFadeEvent* right = project->addEvent(clip.get(), 19000.0, 20000.0, 0.0);
    right->leftEvent = left;
    left->crossFade.reset(new MCrossFade(right));
    MCrossFade* crossFade = left->crossFade.get();
    // The check walks the root's node; the part hangs below it as a part event would.
    auto* partEvent = new MPartEvent();
    partEvent->setNode(project->part.get());
    FSharedHolder<MAccessor> top(project->root->getNode()->createAccessor(MAccessor::unlockedMode));
    top->insert(partEvent);
    top.reset();
    MCrossFadeUpdateChecker::get().requestCheck(project->root.get());
    MCrossFadeUpdateChecker::get().requestCheck(project->root.get());
    EXPECT_EQ(MCrossFadeUpdateChecker::get().getCount(), 1);
    ASSERT_TRUE(runUntil([&] { return crossFade->getFadeFile() != nullptr; }));
    EXPECT_EQ(crossFade->getFadeFile()->getLength(), 1001);
    // Shortening the left event so that the two no longer overlap drops the file.
    left->setLength(18000.0);
    crossFade->queueRender();
    ASSERT_TRUE(runUntil([&] { return crossFade->getFadeFile() == nullptr; }));
    // A project closed while queued is never walked.
    crossFade->queueRender();
    left->crossFade.reset();
    project.reset();
    runFor(50 * ms);
    EXPECT_EQ(MCrossFadeUpdateChecker::get().getCount(), 0);
}

}  // namespace
