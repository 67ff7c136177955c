// Audio clips without peers: stored forms of clips and regions, the clip
// accessor's moves, the clipboard, region clips and the path filter.

#include "audio/MAudioClipAccessor.h"
#include "audio/MRegionMarker.h"
#include "audio/PPathToAudioFileFilter.h"
#include "audio/PRegionClip.h"
#include "audio/tests/ClipFixtures.h"
#include "audiofile/AudioCluster.h"
#include "collect/FMemoryStream.h"
#include "collect/FStream.h"
#include "collect/FStreamArchive.h"
#include "gui/dragdrop/UClipboard.h"
#include "marker/MMarkerEvent.h"

namespace {

// Reads as if every object had been stored at class version 0.
class VersionZeroArchive : public FStreamArchive {
public:
    explicit VersionZeroArchive(FStream* stream) : FStreamArchive(stream, false) { }
    int getVersion() const override { return 0; }
};

class PAudioClipTest : public ClipFixture {
protected:
    // A 16-bit mono WAVE of the frames' count, written through the file layer.
    std::string wave(const std::string& name, std::int64_t frames, float rate = 44100.0f) {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
        for (std::size_t n = 0; n < samples.size(); ++n)
            samples[n] = static_cast<std::int16_t>((n % 200) * 100 - 10000);
        EXPECT_TRUE(writeWave(file(name), WaveFormat { rate, 16, 1 }, samples.data(), frames));
        return file(name);
    }
    template <class T>
    static FSharedHolder<T> roundTrip(const CmObject* object, const char* className) {
        FMemoryStream stream;
        {
            FStreamArchive archive(&stream, true);
            EXPECT_TRUE(archive.writeSharedObject(object));
        }
        stream.rewind();
        FStreamArchive reader(&stream, false);
        return FSharedHolder<T>(dynamic_cast<T*>(reader.readSharedObject(className)));
    }
};

TEST_F(PAudioClipTest, StoredClipKeepsClusterMarkersAndOrigin) {
    auto clip = clipOf(wave("stored.wav", 5000));
    clip->setMarkerPosition(PAudioClip::syncPoint, 123.0);
    {
        auto accessor = FSharedHolder<MAudioClipAccessor>(static_cast<MAudioClipAccessor*>(clip->createAccessor(2)));
        auto* region = new MRegionMarker("Verse");
        region->setStart(100.0);
        region->setLength(900.0);
        region->setOriginTime(3.5);
        accessor->insert(region);
    }
    clip->PMediaDescriptor::setOriginTime(10.0);
    auto read = roundTrip<PAudioClip>(clip.get(), "PAudioClip");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(clip.get()));
    EXPECT_EQ(read->getFrameCount(), 5000);
    EXPECT_DOUBLE_EQ(read->getOriginTime(), 10.0);
    EXPECT_EQ(read->getEventCount(), 2);
    EXPECT_DOUBLE_EQ(read->getMarkerPosition(PAudioClip::syncPoint), 123.0);
    auto* region = dynamic_cast<MRegionMarker*>(read->getEvents().firstEvent());
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(std::string(region->getName()->getChars()), "Verse");
    EXPECT_DOUBLE_EQ(region->getLength(), 900.0);
    EXPECT_DOUBLE_EQ(region->getOriginTime(), 3.5);
    EXPECT_EQ(read->getEditHistory().getCount(), 0);
    EXPECT_FALSE(read->hasEditHistory());
}

TEST_F(PAudioClipTest, EqualityNeedsEqualClusters) {
    const std::string path = wave("equal.wav", 3000);
    auto one = clipOf(path);
    auto two = clipOf(path);
    EXPECT_TRUE(one->isEqual(two.get()));
    FSharedHolder<PAudioClip> shorter(new PAudioClip(*one, 0, 1000, nullptr));
    EXPECT_EQ(shorter->getFrameCount(), 1000);
    EXPECT_FALSE(one->isEqual(shorter.get()));
    FSharedHolder<PAudioClip> whole(new PAudioClip(*one, 0, 3000, nullptr));
    EXPECT_TRUE(one->isEqual(whole.get()));
    EXPECT_NE(whole->getAudioCluster(), one->getAudioCluster()) << "a clone of the cluster";
    EXPECT_FALSE(one->isEqual(FSharedHolder<PMediaDescriptor>(new PMediaDescriptor(nativePath(path).get())).get()));
}

TEST_F(PAudioClipTest, RegionStoredBeforeOriginTimesHasNone) {
    MRegionMarker region("Chorus");
    region.setStart(5.0);
    region.setLength(7.0);
    region.setOriginTime(2.0);
    auto copy = roundTrip<MRegionMarker>(&region, "MRegionMarker");
    ASSERT_TRUE(copy);
    EXPECT_DOUBLE_EQ(copy->getOriginTime(), 2.0);
    EXPECT_DOUBLE_EQ(copy->getStart(), 5.0);
    // The fields of a region written before origin times were stored.
    FMemoryStream stream;
    {
        FStreamArchive archive(&stream, true);
        ASSERT_TRUE(archive.writeText(CmText("Old")) && stream.writeDouble(8.0) && stream.writeDouble(9.0));
        ASSERT_TRUE(stream.writeUInt16(0) && stream.writeDouble(8.0) && stream.writeDouble(9.0) &&
                    stream.writeDouble(0.0) && archive.writeSharedObject(nullptr));
    }
    stream.rewind();
    VersionZeroArchive reader(&stream);
    MRegionMarker old;
    old.setOriginTime(5.0);
    ASSERT_TRUE(old.readFrom(&reader));
    EXPECT_EQ(std::string(old.getName()->getChars()), "Old");
    EXPECT_DOUBLE_EQ(old.getStart(), 8.0);
    EXPECT_DOUBLE_EQ(old.getLength(), 9.0);
    EXPECT_DOUBLE_EQ(old.getOriginTime(), MRegionMarker::noOriginTime);
    EXPECT_FALSE(old.hasOriginTime());
}

TEST_F(PAudioClipTest, MovingAMarkerToItsOwnPlaceChangesNothing) {
    auto clip = clipOf(wave("move.wav", 2000));
    clip->setMarkerPosition(PAudioClip::syncPoint, 500.0);
    clip->changeDone();
    clip->resetRange();
    auto accessor = FSharedHolder<MAudioClipAccessor>(static_cast<MAudioClipAccessor*>(clip->createAccessor(1)));
    MMarkerEvent* sync = accessor->findMarker(PAudioClip::syncPoint);
    ASSERT_NE(sync, nullptr);
    accessor->moveMarker(sync, 500.0);
    EXPECT_FALSE(accessor->hasChangedMarkers());
    double start = 0.0;
    double end = 0.0;
    EXPECT_FALSE(clip->getRange(start, end));
    accessor->moveMarker(sync, 700.0);
    EXPECT_TRUE(accessor->hasChangedMarkers());
    EXPECT_DOUBLE_EQ(sync->getStart(), 700.0);
    EXPECT_EQ(accessor->findMarker(PAudioClip::loopLeft), nullptr);
}

TEST_F(PAudioClipTest, ChangedRangeInWholeFramesAndSoleChangingEvent) {
    auto clip = clipOf(wave("range.wav", 2000));
    std::int64_t start = 0;
    std::int64_t length = 0;
    clip->resetRange();
    EXPECT_FALSE(clip->getChangedRange(start, length));
    clip->extendRange(10.7, 20.4, true);
    EXPECT_TRUE(clip->getChangedRange(start, length));
    EXPECT_EQ(start, 10);
    EXPECT_EQ(length, 10);
    clip->setMarkerPosition(PAudioClip::syncPoint, 50.0);
    clip->setMarkerPosition(PAudioClip::loopLeft, 60.0);
    EXPECT_EQ(clip->getSoleChangingEvent(), nullptr) << "two events changed";
    clip->changeDone();
    EXPECT_EQ(clip->getSoleChangingEvent(), nullptr);
}

TEST_F(PAudioClipTest, CopyingARangeToTheClipboard) {
    auto clip = clipOf(wave("copy.wav", 4000));
    UClipboard* clipboard = UClipboard::getInstance();
    clipboard->removeAll();
    FSharedHolder<PRegionClip> marker(new PRegionClip(clip.get(), nullptr, 0, 1));
    clipboard->addObject(marker.get());
    EXPECT_FALSE(clip->copyRangeToClipboard(100, 0));
    EXPECT_EQ(clipboard->getCount(), 1) << "untouched";
    EXPECT_TRUE(clip->copyRangeToClipboard(100, 500));
    ASSERT_EQ(clipboard->getCount(), 2);
    auto* piece =
        dynamic_cast<PRegionClip*>(clipboard->getObjectAt(UDataPackage::kindObject, 0, nullptr, "PRegionClip"));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getStart(), 100);
    EXPECT_EQ(piece->getLength(), 500);
    auto* cluster =
        dynamic_cast<AudioCluster*>(clipboard->getObjectAt(UDataPackage::kindObject, 1, nullptr, "AudioCluster"));
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->getLength(), 500);
    clipboard->removeAll();
}

TEST_F(PAudioClipTest, RegionClipsCompareAndTellTheirOriginTime) {
    auto clip = clipOf(wave("regions.wav", 88200));
    clip->PMediaDescriptor::setOriginTime(10.0);
    MRegionMarker region("R");
    region.setStart(44100.0);
    region.setLength(1000.0);
    const PRegionClip fromRegion(clip.get(), &region, 0, 0);
    const PRegionClip fromFrames(clip.get(), nullptr, 44100, 1000);
    const PRegionClip otherFrames(clip.get(), nullptr, 44100, 999);
    const PRegionClip noClip;
    EXPECT_TRUE(fromRegion.isEqual(&fromFrames));
    EXPECT_FALSE(fromRegion.isEqual(&otherFrames));
    EXPECT_DOUBLE_EQ(fromRegion.getOriginTime(), 11.0);
    EXPECT_DOUBLE_EQ(fromFrames.getOriginTime(), 10.0);
    EXPECT_DOUBLE_EQ(noClip.getOriginTime(), 0.0);
    region.setOriginTime(4.0);
    EXPECT_DOUBLE_EQ(fromRegion.getOriginTime(), 4.0);
    MRegionMarker another("R");
    another.setStart(44100.0);
    another.setLength(1000.0);
    const PRegionClip fromAnother(clip.get(), &another, 0, 0);
    EXPECT_FALSE(fromRegion.isEqual(&fromAnother)) << "both with regions: the same region";
    auto copy = FSharedHolder<PRegionClip>(static_cast<PRegionClip*>(fromRegion.clone()));
    EXPECT_TRUE(copy->isEqual(&fromRegion));
}

TEST_F(PAudioClipTest, OnlyAudioFilePathsBecomeClips) {
    const std::string audio = wave("drop.wav", 100);
    writeFile(file("notes.txt"), "not audio at all\n");
    PPathToAudioFileFilter filter;
    EXPECT_EQ(std::string(filter.getSourceClassName().getChars()), "FNPath");
    EXPECT_EQ(std::string(filter.getTargetClassName().getChars()), "PAudioClip");
    EXPECT_TRUE(filter.accepts(nativePath(audio).get()));
    EXPECT_FALSE(filter.accepts(nativePath(file("notes.txt")).get()));
    FSharedHolder<PAudioClip> notAPath(new PAudioClip());
    EXPECT_FALSE(filter.accepts(notAPath.get()));
    EXPECT_EQ(filter.convert(notAPath.get()), nullptr);
    FSharedHolder<CmObject> made(filter.convert(nativePath(audio).get()));
    auto* clip = dynamic_cast<PAudioClip*>(made.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getFrameCount(), 100);
}

}  // namespace
