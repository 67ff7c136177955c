#pragma once

// The project accessor of the interchange filters: every value of a project
// that an exported file needs, read through one interface so that writers do
// not depend on the project's classes. Every operation answers 0 when it gave
// its value and non-zero when the value is not available.

#include "storage/PInterchangeHandle.h"

#include <cstdint>
#include <memory>

class CmText;
class PInterchangeEventList;
struct PInterchangeTime;

class PInterchangeProject {
public:
    // Clip list of getClipCount and getClip: the audio clips of the project's pool.
    static constexpr int poolAudioClips = 1;
    // Event kind of getEventList: audio events.
    static constexpr int audioEvents = 1;

    PInterchangeProject() = default;
    PInterchangeProject(const PInterchangeProject&) = delete;
    PInterchangeProject& operator=(const PInterchangeProject&) = delete;
    virtual ~PInterchangeProject() = default;

    virtual int getSampleRate(float& rate) = 0;
    // The bit depth the project records with.
    virtual int getBitDepth(std::int32_t& depth) = 0;
    // 24, 25, 29 (29.97) or 30 frames per second, and whether frames are dropped.
    virtual int getFrameRate(std::int32_t& framesPerSecond, bool& dropFrame) = 0;
    // Where the arrangement starts on the timeline.
    virtual int getDestinationStart(PInterchangeTime& start) = 0;
    virtual int getTitle(CmText& title) = 0;

    virtual int getClipCount(int kind, std::int32_t& count) = 0;
    // Non-zero for an index outside the list.
    virtual int getClip(int kind, int index, PInterchangeHandle& clip) = 0;

    // Source operations take the handles of clips and of events' sources.
    // The full native path of the source's file.
    virtual int getFilePath(PInterchangeHandle source, CmText& path) = 0;
    // In sample frames.
    virtual int getSourceLength(PInterchangeHandle source, std::int64_t& frames) = 0;
    // The time of the file's first sample (its origin time).
    virtual int getFileStart(PInterchangeHandle source, PInterchangeTime& start) = 0;
    // Hexadecimal digits that name the source for good; a source without one
    // gets one here and keeps it.
    virtual int getUniqueId(PInterchangeHandle source, CmText& id) = 0;

    virtual int getTrackCount(std::int32_t& count) = 0;
    // Non-zero when there is no track with that index.
    virtual int getTrack(int index, PInterchangeHandle& track) = 0;
    virtual int getTrackName(PInterchangeHandle track, CmText& name) = 0;
    // A new list over the track's events of the kind; the caller owns it.
    virtual int getEventList(PInterchangeHandle track, int kind, std::unique_ptr<PInterchangeEventList>& list) = 0;
};
