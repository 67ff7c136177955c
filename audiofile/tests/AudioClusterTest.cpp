// Clusters: reading across segments and silence, writing through a single
// file, the editing operations against a model of their frames, new numbered
// files, the files a cluster may delete, and the archived form.

#include "audiofile/AudioCluster.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audiofile/tests/MemoryAudioStream.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

using Frames = std::vector<std::int16_t>;

FSharedHolder<MemoryAudioStream> streamOf(int length, int first) {
    FSharedHolder<MemoryAudioStream> stream(new MemoryAudioStream(44100.0f, 16, 1));
    Frames samples(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(first + i);
    stream->setSamples(samples);
    return stream;
}

Frames readAll(AudioCluster& cluster, std::int64_t from, std::int64_t count) {
    Frames frames(static_cast<std::size_t>(count), -1);
    cluster.seek(from);
    const std::int64_t got = cluster.readFrames(count, frames.data());
    frames.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
    return frames;
}

// The tiling: from 0, without gaps or overlaps, every stream listed.
void expectTiled(const AudioCluster& cluster) {
    std::int64_t next = 0;
    for (int i = 0; i < cluster.getSegmentCount(); ++i) {
        const AClusterSegment& segment = cluster.getSegment(i);
        ASSERT_EQ(segment.getClusterOffset(), next) << "segment " << i;
        next = segment.getEnd();
        if (segment.isSilence()) continue;
        bool listed = false;
        for (int s = 0; s < cluster.getStreamCount(); ++s)
            listed = listed || cluster.getStreamAt(s) == segment.getStream();
        ASSERT_TRUE(listed) << "segment " << i;
    }
    EXPECT_EQ(next, const_cast<AudioCluster&>(cluster).getLength());
}

TEST(AudioCluster, ReadingBeforeTheStartGivesSilenceFirst) {
    auto stream = streamOf(100, 1);
    AudioCluster cluster(stream.get());
    ASSERT_TRUE(cluster.open(AudioStream::openRead));
    Frames expected(10, 0);
    for (int i = 1; i <= 10; ++i) expected.push_back(static_cast<std::int16_t>(i));
    EXPECT_EQ(readAll(cluster, -10, 20), expected);
    EXPECT_EQ(cluster.tell(), 10);
    EXPECT_EQ(readAll(cluster, -30, 20), Frames(20, 0));
    EXPECT_EQ(cluster.tell(), -10);
    cluster.close();
}

TEST(AudioCluster, ReadingPastTheEndFillsWithSilence) {
    auto stream = streamOf(100, 1);
    AudioCluster cluster(stream.get());
    const Frames frames = readAll(cluster, 60, 100);
    ASSERT_EQ(frames.size(), 100u);
    EXPECT_EQ(frames[39], 100);
    EXPECT_EQ(frames[40], 0);
    EXPECT_EQ(cluster.tell(), 160);
}

TEST(AudioCluster, UnsignedEightBitSilenceIs128) {
    FSharedHolder<MemoryAudioStream> stream(new MemoryAudioStream(8000.0f, 8, 1, AudioStream::unsignedSamples));
    stream->setSamples(std::vector<std::uint8_t> { 1, 2 });
    AudioCluster cluster(stream.get());
    std::uint8_t frames[4] = {};
    cluster.seek(-1);
    ASSERT_EQ(cluster.readFrames(4, frames), 4);
    EXPECT_EQ(std::vector<int>(frames, frames + 4), (std::vector<int> { 128, 1, 2, 128 }));
}

TEST(AudioCluster, AShorterLastFileCutsItsSegment) {
    registerAudioHandlers();
    TemporaryFolder folder;
    const auto samples = ramp16(100, 1);
    ASSERT_TRUE(writeWave(folder.file("cut.wav"), { 44100.0f, 16, 1 }, samples.data(), 100));
    FSharedHolder<AudioCluster> cluster(new AudioCluster(nativePath(folder.file("cut.wav")).get()));
    ASSERT_EQ(cluster->getLength(), 100);
    std::filesystem::resize_file(folder.file("cut.wav"), 44 + 2 * 60);
    ASSERT_TRUE(cluster->open(AudioStream::openRead));
    Frames frames(100);
    EXPECT_EQ(cluster->readFrames(100, frames.data()), 60);
    EXPECT_EQ(cluster->getLength(), 60);
    EXPECT_EQ(readAll(*cluster, 60, 5), Frames(5, 0));
    cluster->close();
}

TEST(AudioCluster, OnlyASingleFileClusterWrites) {
    registerAudioHandlers();
    TemporaryFolder folder;
    const auto samples = ramp16(10, 1);
    ASSERT_TRUE(writeWave(folder.file("w.wav"), { 44100.0f, 16, 1 }, samples.data(), 10));
    FSharedHolder<AudioCluster> cluster(new AudioCluster(nativePath(folder.file("w.wav")).get()));
    EXPECT_TRUE(cluster->isSinglePlainFile());
    ASSERT_TRUE(cluster->open(AudioStream::openReadWrite));
    cluster->seek(8);
    EXPECT_EQ(cluster->writeFrames(5, samples.data()), 5);
    EXPECT_EQ(cluster->getLength(), 13);
    cluster->close();
    EXPECT_EQ(audioFileAt(folder.file("w.wav"))->getLength(), 13);
    ASSERT_TRUE(cluster->insertRange(3, 2, nullptr));
    EXPECT_TRUE(cluster->isWriteProtected());
    ASSERT_TRUE(cluster->open(AudioStream::openRead));
    EXPECT_EQ(cluster->writeFrames(1, samples.data()), -1);
    EXPECT_FALSE(cluster->setLength(4));
    cluster->close();
}

TEST(AudioCluster, EqualEditsOfEqualFilesAreEqualClusters) {
    auto stream = streamOf(300, 1);
    AudioCluster a(stream.get());
    AudioCluster b(stream.get());
    ASSERT_TRUE(a.removeRange(100, 50));
    ASSERT_TRUE(b.removeRange(100, 50));
    EXPECT_TRUE(a.isEqual(&b));
    ASSERT_TRUE(b.insertRange(10, 5, nullptr));
    EXPECT_FALSE(a.isEqual(&b));
    EXPECT_FALSE(a.isEqual(nullptr));
    EXPECT_FALSE(a.isEqual(stream.get()));
}

// Editing cases

TEST(AudioClusterEditing, RemovingEverythingLeavesOneEmptySilence) {
    auto stream = streamOf(300, 1);
    AudioCluster cluster(stream.get());
    ASSERT_TRUE(cluster.removeRange(0, 300));
    ASSERT_EQ(cluster.getSegmentCount(), 1);
    EXPECT_TRUE(cluster.getSegment(0).isSilence());
    EXPECT_EQ(cluster.getLength(), 0);
}

TEST(AudioClusterEditing, ARemovedPieceReinsertedMergesBack) {
    auto stream = streamOf(300, 1);
    AudioCluster cluster(stream.get());
    FSharedHolder<AudioCluster> piece(cluster.createSubCluster(100, 100));
    ASSERT_TRUE(piece);
    ASSERT_TRUE(cluster.removeRange(100, 100));
    ASSERT_EQ(cluster.getSegmentCount(), 2);
    EXPECT_EQ(cluster.getSegment(1).getSourceOffset() - cluster.getSegment(0).getSourceOffset(), 200);
    ASSERT_TRUE(cluster.insertRange(100, 100, piece.get()));
    ASSERT_EQ(cluster.getSegmentCount(), 1);
    EXPECT_TRUE(cluster.isSinglePlainFile() || cluster.getSegment(0).getLength() == 300);
}

TEST(AudioClusterEditing, InsertingPastTheEndFillsTheGapWithSilence) {
    auto stream = streamOf(300, 1);
    AudioCluster cluster(stream.get());
    ASSERT_TRUE(cluster.insertRange(350, 10, nullptr));
    ASSERT_EQ(cluster.getSegmentCount(), 2);
    EXPECT_TRUE(cluster.getSegment(1).isSilence());
    EXPECT_EQ(cluster.getSegment(1).getLength(), 60);
}

TEST(AudioClusterEditing, InsertingAtTheStartShiftsEverySegment) {
    auto stream = streamOf(300, 1);
    AudioCluster cluster(stream.get());
    ASSERT_TRUE(cluster.removeRange(100, 10));
    ASSERT_TRUE(cluster.insertRange(0, 30, nullptr));
    ASSERT_EQ(cluster.getSegmentCount(), 3);
    EXPECT_EQ(cluster.getSegment(1).getClusterOffset(), 30);
    EXPECT_EQ(cluster.getSegment(2).getClusterOffset(), 130);
}

TEST(AudioClusterEditing, RemovingAcrossSegmentsCutsTheirEnds) {
    auto a = streamOf(100, 1);
    auto b = streamOf(100, 1001);
    auto c = streamOf(100, 2001);
    AudioCluster cluster(a.get());
    AudioCluster second(b.get());
    AudioCluster third(c.get());
    ASSERT_TRUE(cluster.insertRange(100, 100, &second));
    ASSERT_TRUE(cluster.insertRange(200, 100, &third));
    ASSERT_TRUE(cluster.removeRange(50, 100));
    ASSERT_EQ(cluster.getSegmentCount(), 3);
    EXPECT_EQ(cluster.getSegment(0).getLength(), 50);
    EXPECT_EQ(cluster.getSegment(1).getClusterOffset(), 50);
    EXPECT_EQ(cluster.getSegment(1).getSourceOffset(), 50);
    EXPECT_EQ(cluster.getSegment(1).getLength(), 50);
    EXPECT_EQ(cluster.getSegment(2).getClusterOffset(), 100);
    EXPECT_EQ(cluster.getSegment(2).getLength(), 100);
}

TEST(AudioClusterEditing, TakingARangeLeavesSilenceInItsPlace) {
    auto stream = streamOf(300, 1);
    AudioCluster cluster(stream.get());
    FSharedHolder<AudioCluster> taken(cluster.takeRange(100, 50));
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken->getSegmentCount(), 1);
    EXPECT_EQ(taken->getSegment(0).getSourceOffset(), 100);
    EXPECT_EQ(taken->getSegment(0).getLength(), 50);
    ASSERT_EQ(cluster.getSegmentCount(), 3);
    EXPECT_EQ(cluster.getSegment(0).getLength(), 100);
    EXPECT_TRUE(cluster.getSegment(1).isSilence());
    EXPECT_EQ(cluster.getSegment(1).getLength(), 50);
    EXPECT_EQ(cluster.getSegment(2).getSourceOffset(), 150);
    EXPECT_EQ(cluster.createSubCluster(400, 10), nullptr);
}

TEST(AudioClusterEditing, QueriesWalkTheStreamSegments) {
    auto stream = streamOf(300, 1);
    AudioCluster cluster(stream.get());
    FSharedHolder<AudioCluster> taken(cluster.takeRange(100, 50));
    const AClusterSegment* first = cluster.segmentAt(120);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getClusterOffset(), 150);
    EXPECT_EQ(cluster.nextStreamSegment(cluster.segmentAt(0)), first);
    EXPECT_EQ(cluster.nextStreamSegment(first), nullptr);
    std::vector<AClusterSegment> pieces;
    cluster.collectSegments(pieces, 99, 150);
    EXPECT_EQ(pieces.size(), 3u);
}

// Every operation of a random sequence keeps the tiling and reads as a model
// of the frames says.
class ClusterModel {
public:
    explicit ClusterModel(const Frames& frames) : frames(frames) { }
    void remove(std::int64_t start, std::int64_t count) {
        const auto length = static_cast<std::int64_t>(frames.size());
        if (start == 0 && count >= length) {
            frames.clear();
            return;
        }
        const std::int64_t end = std::min(start + count, length);
        if (start < length && end > start) frames.erase(frames.begin() + start, frames.begin() + end);
    }
    void insert(std::int64_t start, const Frames& piece) {
        const auto length = static_cast<std::int64_t>(frames.size());
        if (start > length) frames.resize(static_cast<std::size_t>(start), 0);
        frames.insert(frames.begin() + start, piece.begin(), piece.end());
    }
    Frames slice(std::int64_t start, std::int64_t count) const {
        const std::int64_t end = std::min<std::int64_t>(start + count, static_cast<std::int64_t>(frames.size()));
        if (start >= end) return {};
        return Frames(frames.begin() + start, frames.begin() + end);
    }

    Frames frames;
};

TEST(AudioClusterEditing, ARandomSequenceKeepsTheTilingAndTheFrames) {
    auto original = streamOf(1000, 1);
    auto other = streamOf(1000, 5001);
    AudioCluster cluster(original.get());
    AudioCluster source(other.get());
    ClusterModel model(readAll(cluster, 0, 1000));
    std::mt19937 random(39);
    for (int step = 0; step < 400; ++step) {
        const auto length = static_cast<std::int64_t>(model.frames.size());
        const std::int64_t start = std::uniform_int_distribution<std::int64_t>(0, length + 20)(random);
        const std::int64_t count = std::uniform_int_distribution<std::int64_t>(0, 120)(random);
        const int operation = std::uniform_int_distribution<int>(0, 4)(random);
        SCOPED_TRACE(testing::Message() << "step " << step << " operation " << operation << " at " << start << " for "
                                        << count);
        if (operation == 0) {
            ASSERT_TRUE(cluster.removeRange(start, count));
            model.remove(start, count);
        } else if (operation == 1) {
            ASSERT_TRUE(cluster.insertRange(start, count, nullptr));
            model.insert(start, Frames(static_cast<std::size_t>(count), 0));
        } else if (operation == 2) {
            const std::int64_t from = std::uniform_int_distribution<std::int64_t>(0, 800)(random);
            FSharedHolder<AudioCluster> piece(source.createSubCluster(from, count));
            if (!piece) continue;
            ASSERT_TRUE(cluster.replaceRange(start, count, piece.get()));
            model.remove(start, count);
            model.insert(start, readAll(source, from, count));
        } else if (operation == 3) {
            FSharedHolder<AudioCluster> taken(cluster.takeRange(start, count));
            if (taken) {
                EXPECT_EQ(readAll(*taken, 0, taken->getLength()), model.slice(start, count));
                model.remove(start, count);
                model.insert(start, Frames(static_cast<std::size_t>(count), 0));
            } else {
                EXPECT_TRUE(start >= length || count == 0);
            }
        } else {
            FSharedHolder<AudioCluster> sub(cluster.createSubCluster(start, count));
            if (sub) {
                EXPECT_EQ(readAll(*sub, 0, sub->getLength()), model.slice(start, count));
            }
        }
        expectTiled(cluster);
        ASSERT_EQ(cluster.getLength(), static_cast<std::int64_t>(model.frames.size()));
        ASSERT_EQ(readAll(cluster, 0, cluster.getLength()), model.frames);
        for (int i = 1; i < cluster.getSegmentCount(); ++i)
            ASSERT_FALSE(cluster.getSegment(i - 1).isContinuedBy(cluster.getSegment(i))) << "not normalised at " << i;
    }
}

// New numbered files

class AudioClusterFileTest : public testing::Test {
protected:
    void SetUp() override { registerAudioHandlers(); }
    FSharedHolder<AudioCluster> clusterOver(const char* name, int frames) {
        const auto samples = ramp16(frames, 1);
        EXPECT_TRUE(writeWave(folder.file(name), { 44100.0f, 16, 1 }, samples.data(), frames));
        return FSharedHolder<AudioCluster>(new AudioCluster(nativePath(folder.file(name)).get()));
    }
    std::string nameOf(AudioCluster* cluster) { return cluster->getSourceFile()->getPath()->getNameText().getChars(); }

    TemporaryFolder folder;
};

TEST_F(AudioClusterFileTest, ANewFileTakesTheNextNumber) {
    auto take12 = clusterOver("Take12.wav", 10);
    auto take13 = clusterOver("Take13.wav", 10);
    ASSERT_TRUE(take12->insertRange(10, 10, take13.get()));
    FSharedHolder<AudioCluster> made(take12->createNewFile(nullptr));
    ASSERT_TRUE(made);
    EXPECT_EQ(nameOf(made.get()), "Take14.wav");
    made->close();
    EXPECT_TRUE(std::filesystem::exists(folder.file("Take14.wav")));
    // A name that is taken is made unique.
    FSharedHolder<AudioCluster> again(take12->createNewFile(nullptr));
    ASSERT_TRUE(again);
    EXPECT_EQ(nameOf(again.get()), "Take14-01.wav");
    again->close();

    auto take = clusterOver("Take.wav", 4);
    FSharedHolder<FNPath> into(new FNPath((folder.getPath() + "/sub").c_str(), FNPath::folderKind));
    FSharedHolder<AudioCluster> first(take->createNewFile(into.get()));
    ASSERT_TRUE(first);
    EXPECT_EQ(nameOf(first.get()), "Take1.wav");
    EXPECT_EQ(first->getSampleRate(), 44100.0f);
    first->close();
    EXPECT_TRUE(std::filesystem::exists(folder.file("sub/Take1.wav")));
    FSharedHolder<FNPath> notAFolder(new FNPath(folder.file("x").c_str(), FNPath::fileKind));
    EXPECT_EQ(take->createNewFile(notAFolder.get()), nullptr);
}

TEST_F(AudioClusterFileTest, OnlyTemporaryFilesLeaveTheDisk) {
    auto cluster = clusterOver("main.wav", 100);
    {
        auto user = clusterOver("user.wav", 50);
        auto temporary = clusterOver("fade.wav", 50);
        temporary->getSourceFile()->markDeleteOnDestroy();
        ASSERT_TRUE(cluster->insertRange(10, 20, user.get()));
        ASSERT_TRUE(cluster->insertRange(40, 20, temporary.get()));
    }
    ASSERT_EQ(cluster->getStreamCount(), 3);
    ASSERT_TRUE(cluster->removeRange(10, 60));
    cluster->removeUnusedFiles();
    EXPECT_EQ(cluster->getStreamCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder.file("user.wav")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("fade.wav")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("main.wav")));
}

TEST_F(AudioClusterFileTest, ArchivedClustersReadBackAndDamagedOnesAreRefused) {
    auto cluster = clusterOver("main.wav", 100);
    auto other = clusterOver("other.wav", 100);
    ASSERT_TRUE(cluster->insertRange(50, 30, other.get()));
    ASSERT_TRUE(cluster->insertRange(0, 5, nullptr));
    FSharedHolder<FMemoryStream> bytes(new FMemoryStream);
    {
        FStreamArchive archive(bytes.get(), true);
        ASSERT_TRUE(archive.writeObject(cluster.get(), true));
    }
    auto readBack = [&](FMemoryStream* from) {
        from->rewind();
        FStreamArchive archive(from, false);
        return FSharedHolder<CmObject>(archive.readObject("AudioCluster", true));
    };
    FSharedHolder<CmObject> read = readBack(bytes.get());
    ASSERT_TRUE(read);
    auto* copy = static_cast<AudioCluster*>(read.get());
    expectTiled(*copy);
    EXPECT_EQ(copy->getSegmentCount(), cluster->getSegmentCount());
    EXPECT_TRUE(copy->isEqual(cluster.get()));
    ASSERT_TRUE(copy->open(AudioStream::openRead));
    EXPECT_EQ(readAll(*copy, 0, 135), readAll(*cluster, 0, 135));
    copy->close();

    // The last segment moved by one frame no longer tiles.
    FSharedHolder<FMemoryStream> damaged(new FMemoryStream(*bytes));
    damaged->getData()[damaged->getLength() - 8] ^= 1;
    EXPECT_FALSE(readBack(damaged.get()));
}

}  // namespace
