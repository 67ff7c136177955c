#pragma once

// What the interchange writers read of a project: its setup, its audio
// tracks at the top of the track list, the events they play (those inside
// audio parts too) and the clips behind them, reached from the project's root.

#include "storage/PInterchangeProject.h"

#include <vector>

class MEvent;
class MRoot;
class PArrangeSetup;
class PMediaDescriptor;

class PInterchangeRoot : public PInterchangeProject {
public:
    // Clip lists of getClipCount: the pool's video clips, the clips the tracks play.
    static constexpr int poolVideoClips = 3;
    static constexpr int usedAudioClips = 2;

    // Frame types of the project setup.
    static constexpr std::int32_t frameType24 = 2;
    static constexpr std::int32_t frameType25 = 3;
    static constexpr std::int32_t frameType2997 = 4;
    static constexpr std::int32_t frameType2997Drop = 6;
    static constexpr std::int32_t frameType30Drop = 7;

    // Retains the root; the setup comes from the root's project document, when it has one.
    explicit PInterchangeRoot(MRoot* root);
    ~PInterchangeRoot() override;

    int getSampleRate(float& rate) override;
    int getBitDepth(std::int32_t& depth) override;
    int getFrameRate(std::int32_t& framesPerSecond, bool& dropFrame) override;
    int getDestinationStart(PInterchangeTime& start) override;
    int getTitle(CmText& title) override;

    int getClipCount(int kind, std::int32_t& count) override;
    int getClip(int kind, int index, PInterchangeHandle& clip) override;

    int getFilePath(PInterchangeHandle source, CmText& path) override;
    int getSourceLength(PInterchangeHandle source, std::int64_t& frames) override;
    int getFileStart(PInterchangeHandle source, PInterchangeTime& start) override;
    int getUniqueId(PInterchangeHandle source, CmText& id) override;

    int getTrackCount(std::int32_t& count) override;
    int getTrack(int index, PInterchangeHandle& track) override;
    int getTrackName(PInterchangeHandle track, CmText& name) override;
    int getEventList(PInterchangeHandle track, int kind, std::unique_ptr<PInterchangeEventList>& list) override;

    // Lets go of the root; every operation fails afterwards.
    void release();

    // The frames per second and drop flag of a setup's frame type.
    static void frameRateOfType(std::int32_t frameType, std::int32_t& framesPerSecond, bool& dropFrame);

private:
    // One audio track: the event the track list shows (a folder or the track
    // itself) and the audio track event whose list holds the events.
    struct Track {
        MEvent* shown { nullptr };
        MEvent* audio { nullptr };
    };

    void collectTracks();
    void collectUsedClips();
    const std::vector<PMediaDescriptor*>* clipList(int kind);
    const Track* trackOf(PInterchangeHandle handle) const;
    PArrangeSetup* getSetup() const;
    static PMediaDescriptor* descriptorOf(PInterchangeHandle source);

    MRoot* root { nullptr };
    std::vector<Track> tracks {};
    std::vector<PMediaDescriptor*> poolAudio {};
    std::vector<PMediaDescriptor*> poolVideo {};
    std::vector<PMediaDescriptor*> usedClips {};
};
