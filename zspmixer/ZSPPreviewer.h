#pragma once

// The deck's audio previewer: plays or scrubs a cluster's frame range or a list of segments
// on the engine's preview pair, looping when asked, for the pool's and the editors' audition.
// The engine's streaming thread takes the segments one by one through nextSegment.

#include "devices/PPreviewer.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class AudioCluster;
class PAudioSegment;
class ZSPDeck;

class ZSPPreviewer : public PPreviewer {
    TARVEX_CLASS(ZSPPreviewer)

    // Shorter clip ranges and segment spans play once even with the loop on.
    static constexpr std::int64_t shortestLoopFrames { 501 };
    static constexpr double shortestLoopSpan { 0.02 };
    // What a medium other than a cluster is played as: its cluster, or null.
    using ClusterLookup = AudioCluster* (*)(CmObject* medium);

    explicit ZSPPreviewer(ZSPDeck* deck = nullptr);
    ~ZSPPreviewer() override;

    static void setClusterLookup(ClusterLookup lookup);

    // False when refused (recording, a preview that does not end, nothing to play).
    // A list is a CmContainer of PAudioSegment; a clip an AudioCluster or what the lookup makes one.
    // A count of 0 plays the clip to its end.
    bool playList(CmObject* segments, CmObject* argument);
    bool playClip(CmObject* clip, std::int64_t first, std::int64_t count, CmObject* argument, float gain);
    bool scrubList(CmObject* segments, double speed);
    bool scrubClip(CmObject* clip, std::int64_t first, std::int64_t count, double speed);
    void stop() override;
    // The base's entries lead to the previewer's own.
    void playSegments(CmObject* segments, CmObject* owner) override { playList(segments, owner); }
    void play(CmObject* medium, std::int64_t first, std::int64_t count, CmObject* owner, float gain) override {
        playClip(medium, first, count, owner, gain);
    }
    // The engine's scrub starts at the position it is given in place of a speed.
    void scrub(CmObject* medium, std::int64_t first, std::int64_t count, std::int64_t position) override {
        scrubClip(medium, first, count, static_cast<double>(position));
    }
    void scrubSegmentsAt(CmObject* segments, std::int64_t position) override {
        scrubList(segments, static_cast<double>(position));
    }
    // Only a scrub follows a new position; a play runs on by itself.
    void setPosition(double position, int mode) override;

    // The streaming thread's side: the next segment (counted for the caller), or null when
    // the list is played; seekTo walks the list to the segment that plays the sample.
    PAudioSegment* nextSegment();
    void seekTo(std::int64_t sample);
    std::int64_t getFedPosition() const { return fedPosition.load(); }
    void noteFed(std::int64_t sample) { fedPosition.store(sample); }
    // Samples: the scrub value while scrubbing, else the engine's position (within the loop).
    double getPosition() const override;
    void setScrubTime(double time);

    double getLoopLength() const { return loopLength; }
    double getLoopOffset() const { return loopOffset; }
    std::size_t getSegmentCount() const { return list.size(); }

private:
    bool openPlay();
    // False for an element of another class; an empty list leaves channels at 0.
    bool takeSegments(CmObject* segments, int& channels, double& span);
    // False without a cluster; the frame range's segments at the engine's rate.
    bool takeCluster(CmObject* clip, std::int64_t first, std::int64_t& count, float gain, int& channels);
    void beginFeeding(int channels);
    void clearList();
    void restartCursor();
    bool loops() const { return isLooping() && loopLength > 0.0; }
    void setChannelLayout(bool stereo);
    double driverRate() const;

    ZSPDeck* deck { nullptr };
    // Each element counted.
    std::vector<PAudioSegment*> list;
    // Guards the list, cursor and loop against the streaming thread.
    mutable std::mutex listLock;
    std::size_t cursor { 0 };
    bool hasCursor { false };
    double loopLength { 0.0 };
    double loopOffset { 0.0 };
    std::atomic<std::int32_t> scrubValue { 0 };
    std::atomic<std::int64_t> fedPosition { 0 };
};
