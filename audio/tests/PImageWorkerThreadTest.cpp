// The background image builder: requests travel as "ThreadWork" messages to
// the image, run as jobs on the builder's thread in order, announce their
// change on the GUI thread, are throttled to one job per request while the
// transport plays, and are released unrun at shut-down.

#include "audio/PImageWorkerThread.h"
#include "audio/PAudioImage.h"
#include "audio/PImageJob.h"
#include "audio/tests/AudioImageFixtures.h"
#include "audiofile/PeakFilePaths.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FDependencies.h"
#include "collect/FJobThread.h"
#include "collect/FMessenger.h"
#include "testsupport/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// How long a test lets the builder's thread run before it concludes that a job waits.
constexpr auto settle = 150ms;

bool eventually(const std::function<bool()>& condition) {
    return testsupport::waitUntil(condition, 10000ms, 2ms);
}

// Counts the changes it hears, per sender.
struct ChangeRecorder : CmObject {
    void update(CmObject* sender, FChangeMessage message) override {
        senders.push_back(sender);
        messages.push_back(message);
    }
    std::vector<CmObject*> senders;
    std::vector<FChangeMessage> messages;
};

// Counts the messages delivered to it.
struct CountingImage : PAudioImage {
    using PAudioImage::PAudioImage;
    int handleMessage(FMessage* message) override {
        ++handled;
        return PAudioImage::handleMessage(message);
    }
    int handled { 0 };
};

// A stream whose reads wait until the gate opens, so a build can be held running.
struct GatedStream : MemoryAudioStream {
    GatedStream() : MemoryAudioStream(44100.0f, 16, 1) { setSamples(distinctPeaks(1, 2000)); }
    std::int64_t readFrames(std::int64_t count, void* buffer) override {
        ++reads;
        gate.wait();
        return MemoryAudioStream::readFrames(count, buffer);
    }
    std::promise<void> opener;
    std::shared_future<void> gate { opener.get_future().share() };
    std::atomic<int> reads { 0 };
};

// Stands in for the transport the builder follows.
struct StandInTransport : FShared {
    CmObject* clone() const override { return nullptr; }
    static inline std::atomic<int> runState { 0 };
    static int query(CmObject*) { return runState; }
};

class Builder : public testing::Test {
protected:
    void SetUp() override { registerAudioHandlers(); }
    void TearDown() override {
        PImageWorkerThread::shutDown();
        PImageWorkerThread::setTransport(nullptr, nullptr);
        FDependencies::getGlobal()->removeDependent(nullptr, &recorder);
    }
    // The GUI thread's part: deliver requests, then announced changes.
    void pump() {
        FMessenger::getGlobal()->dispatch();
        FDependencies::getGlobal()->flushDeferred(nullptr);
    }
    FSharedHolder<CountingImage> watchedImage(AudioStream* stream, FNPath* path = nullptr) {
        FSharedHolder<CountingImage> image(new CountingImage(stream, path, false));
        image->addDependent(&recorder);
        return image;
    }
    bool idle(PAudioImage* image) { return !image->hasState(PAudioImage::busy) && image->getRefCount() == 1; }

    ChangeRecorder recorder;
    testsupport::TemporaryFolder folder;
};

TEST_F(Builder, ImagesPostedInARowAreBuiltInOrderAndEachAnnouncesItsChange) {
    auto first = memoryStream(2, distinctPeaks(2, 5000));
    auto second = memoryStream(1, distinctPeaks(1, 9000));
    auto a = watchedImage(first.get());
    auto b = watchedImage(second.get());
    EXPECT_FALSE(a->ensureReady());
    EXPECT_FALSE(a->ensureReady()) << "busy: no second request";
    EXPECT_FALSE(b->ensureReady());
    EXPECT_EQ(PImageWorkerThread::instance(), nullptr) << "made by the first delivered request";
    FMessenger::getGlobal()->dispatch();
    EXPECT_EQ(a->handled, 1) << "exactly one work 0";
    EXPECT_EQ(b->handled, 1);
    ASSERT_NE(PImageWorkerThread::instance(), nullptr);
    EXPECT_EQ(FJobThread::getGlobal(), nullptr) << "the builder's thread is not the program-wide job thread";
    ASSERT_TRUE(eventually([&] { return idle(a.get()) && idle(b.get()); }));
    EXPECT_TRUE(recorder.senders.empty()) << "changes wait for the GUI thread";
    pump();
    EXPECT_EQ(recorder.senders, (std::vector<CmObject*> { a.get(), b.get() }));
    EXPECT_EQ(recorder.messages, (std::vector<FChangeMessage> { 1, 1 }));
    EXPECT_TRUE(a->isValid());
    EXPECT_TRUE(b->isValid());
    std::vector<std::uint8_t> column(2);
    EXPECT_TRUE(b->getPeakColumns(column.data(), 0, 1, 256.0));
}

TEST_F(Builder, EachWorkCodeBuildsSavesAndAnnouncesAsItShould) {
    std::filesystem::create_directories(folder.file("Audio"));
    const auto samples = distinctPeaks(1, 3000);
    ASSERT_TRUE(writeWave(folder.file("Audio/Take.wav"), { 44100.0f, 16, 1 }, samples.data(), 3000));
    auto audio = audioFileAt(folder.file("Audio/Take.wav"));
    FSharedHolder<FNPath> images(new FNPath(folder.getPath().c_str(), FNPath::folderKind));
    FSharedHolder<FNPath> path(makePeakFilePath(audio.get(), images.get(), nullptr));
    const std::string peakFile = path->fullPath().getChars();
    struct Case {
        const char* name;
        int code;
        bool buildFirst;
        bool result;
        bool saved;
        bool announced;
    };
    const std::vector<Case> cases {
        { "build", PAudioImage::workBuild, false, true, false, true },
        { "build and save", PAudioImage::workBuildAndSave, false, true, true, true },
        { "bring up to date builds and saves", PAudioImage::workBringUpToDate, false, true, true, true },
        { "bring up to date when current", PAudioImage::workBringUpToDate, true, true, false, true },
        { "save leaves the busy bit and announces nothing", PAudioImage::workSave, true, true, true, false },
    };
    for (const auto& c : cases) {
        std::filesystem::remove(peakFile);
        recorder.senders.clear();
        auto image = watchedImage(audio.get(), path.get());
        if (c.buildFirst) {
            ASSERT_TRUE(image->getPeakData()->build(0, 0));
        }
        image->setState(PAudioImage::busy, c.code == PAudioImage::workSave);
        image->retain();
        auto* job = new PImageJob(image.get(), nullptr);
        job->run(reinterpret_cast<void*>(static_cast<std::intptr_t>(c.code)));
        EXPECT_EQ(image->hasState(PAudioImage::busy), c.code == PAudioImage::workSave) << c.name;
        EXPECT_EQ(image->getRefCount(), 3) << c.name << ": the job holds the image";
        job->finish();
        EXPECT_FALSE(image->hasState(PAudioImage::busy)) << c.name << ": released";
        image->release();
        EXPECT_EQ(image->getRefCount(), 1) << c.name;
        EXPECT_TRUE(image->isValid()) << c.name;
        EXPECT_EQ(std::filesystem::exists(peakFile), c.saved) << c.name;
        FDependencies::getGlobal()->flushDeferred(nullptr);
        EXPECT_EQ(recorder.senders.size(), c.announced ? 1U : 0U) << c.name;
        image->removeDependent(&recorder);
    }
}

TEST_F(Builder, AFailedBuildIsAnnouncedAndADisabledImageIsLeftAlone) {
    auto unreadable = memoryStream(1, distinctPeaks(1, 1000));
    unreadable->setStreamFlag(AudioStream::writeProtected, false);
    struct Unopenable : MemoryAudioStream {
        Unopenable() : MemoryAudioStream(44100.0f, 16, 1) { setSamples(distinctPeaks(1, 1000)); }
        bool open(int) override { return false; }
    };
    FSharedHolder<Unopenable> broken(new Unopenable);
    auto failing = watchedImage(broken.get());
    PAudioImage::startWork(failing.get(), PAudioImage::workBuild);
    ASSERT_TRUE(eventually([&] { return idle(failing.get()); }));
    pump();
    EXPECT_TRUE(failing->getPeakData()->hasFlag(AudioImage::buildFailed));
    EXPECT_EQ(recorder.senders.size(), 1U) << "the failed flag changed";

    auto disabled = watchedImage(unreadable.get());
    disabled->disable();
    disabled->setState(PAudioImage::busy, true);
    PAudioImage::startWork(disabled.get(), PAudioImage::workBuild);
    ASSERT_TRUE(eventually([&] { return idle(disabled.get()); })) << "released, busy cleared";
    pump();
    EXPECT_TRUE(disabled->getPeakData()->isOutOfDate()) << "nothing built";
    EXPECT_EQ(recorder.senders.size(), 1U) << "nothing announced";
}

TEST_F(Builder, AnImageLeftOnlyToItsJobGoesOnTheGuiThread) {
    struct Watched : PAudioImage {
        using PAudioImage::PAudioImage;
        ~Watched() override { *gone = true; }
        bool* gone { nullptr };
    };
    auto stream = memoryStream(1, distinctPeaks(1, 1000));
    bool gone = false;
    auto* image = new Watched(stream.get(), nullptr, false);
    image->gone = &gone;
    // A build held running keeps the image's job queued until the clip has let go.
    FSharedHolder<GatedStream> gated(new GatedStream);
    auto held = watchedImage(gated.get());
    PAudioImage::startWork(held.get(), PAudioImage::workBuild);
    ASSERT_TRUE(eventually([&] { return gated->reads > 0; }));
    PAudioImage::startWork(image, PAudioImage::workBuild);
    image->disable();
    image->release();  // the clip lets go while the job is queued
    gated->opener.set_value();
    ASSERT_TRUE(eventually([&] { return FMessenger::getGlobal()->isPending(image); }));
    EXPECT_FALSE(gone) << "not on the builder's thread";
    FMessenger::getGlobal()->dispatch();
    EXPECT_TRUE(gone);
}

// The program's end: the builder shuts down before the GUI thread came to the image, and
// the messenger then discards what is queued; the image goes with the builder.
TEST_F(Builder, AnImageLeftToTheGuiThreadGoesWhenTheBuilderShutsDownFirst) {
    struct Watched : PAudioImage {
        using PAudioImage::PAudioImage;
        ~Watched() override { *gone = true; }
        bool* gone { nullptr };
    };
    auto stream = memoryStream(1, distinctPeaks(1, 1000));
    bool gone = false;
    auto* image = new Watched(stream.get(), nullptr, false);
    image->gone = &gone;
    FSharedHolder<GatedStream> gated(new GatedStream);
    auto held = watchedImage(gated.get());
    PAudioImage::startWork(held.get(), PAudioImage::workBuild);
    ASSERT_TRUE(eventually([&] { return gated->reads > 0; }));
    PAudioImage::startWork(image, PAudioImage::workBuild);
    image->disable();
    image->release();
    gated->opener.set_value();
    ASSERT_TRUE(eventually([&] { return FMessenger::getGlobal()->isPending(image); }));
    EXPECT_FALSE(gone);
    PImageWorkerThread::shutDown();
    EXPECT_TRUE(gone) << "released with the builder, not left to a message nobody delivers";
    EXPECT_FALSE(FMessenger::getGlobal()->isPending(image)) << "its queued messages went with it";
    FMessenger::getGlobal()->dispatch();
}

TEST_F(Builder, WhileTheTransportPlaysEachRequestRunsOneJob) {
    StandInTransport transport;
    StandInTransport::runState = 0;
    PImageWorkerThread::setTransport(&transport, &StandInTransport::query);
    FSharedHolder<GatedStream> gated(new GatedStream);
    auto held = watchedImage(gated.get());
    std::vector<FSharedHolder<MemoryAudioStream>> streams;
    std::vector<FSharedHolder<CountingImage>> queued;
    for (int i = 0; i < 3; ++i) {
        streams.push_back(memoryStream(1, distinctPeaks(1, 1000 + i)));
        queued.push_back(watchedImage(streams.back().get()));
    }
    PAudioImage::startWork(held.get(), PAudioImage::workBuild);
    ASSERT_TRUE(eventually([&] { return gated->reads > 0; }));
    PAudioImage::startWork(queued[0].get(), PAudioImage::workBuild);
    PAudioImage::startWork(queued[1].get(), PAudioImage::workBuild);

    StandInTransport::runState = PImageWorkerThread::runStateStarted;
    transport.changed(0);
    EXPECT_TRUE(PImageWorkerThread::instance()->isThrottled());
    gated->opener.set_value();
    ASSERT_TRUE(eventually([&] { return idle(held.get()); }));
    std::this_thread::sleep_for(settle);
    EXPECT_TRUE(queued[0]->getPeakData()->isOutOfDate()) << "after a job the thread waits";

    PAudioImage::startWork(queued[2].get(), PAudioImage::workBuild);
    ASSERT_TRUE(eventually([&] { return idle(queued[0].get()); })) << "a new request lets one job run";
    std::this_thread::sleep_for(settle);
    EXPECT_TRUE(queued[1]->getPeakData()->isOutOfDate()) << "only one";

    StandInTransport::runState = 0;
    transport.changed(0);
    ASSERT_TRUE(eventually([&] { return idle(queued[1].get()) && idle(queued[2].get()); }))
        << "stopping the transport drains the queue";
    EXPECT_FALSE(queued[2]->getPeakData()->isOutOfDate());

    transport.changed(PImageWorkerThread::transportDestroyed);
    EXPECT_EQ(PImageWorkerThread::instance(), nullptr) << "the builder goes with the transport";
}

TEST_F(Builder, ShutDownReleasesQueuedJobsUnrun) {
    FSharedHolder<GatedStream> gated(new GatedStream);
    auto held = watchedImage(gated.get());
    auto stream = memoryStream(1, distinctPeaks(1, 1000));
    auto waiting = watchedImage(stream.get());
    PAudioImage::startWork(held.get(), PAudioImage::workBuild);
    ASSERT_TRUE(eventually([&] { return gated->reads > 0; }));
    waiting->setState(PAudioImage::busy, true);
    PAudioImage::startWork(waiting.get(), PAudioImage::workBuild);
    std::thread opener([&] {
        std::this_thread::sleep_for(settle);
        gated->opener.set_value();
    });
    PImageWorkerThread::shutDown();
    opener.join();
    EXPECT_EQ(PImageWorkerThread::instance(), nullptr);
    EXPECT_TRUE(idle(held.get())) << "the running job ended and was released";
    EXPECT_TRUE(idle(waiting.get())) << "the queued job was released unrun";
    EXPECT_TRUE(waiting->getPeakData()->isOutOfDate());
}

}  // namespace
