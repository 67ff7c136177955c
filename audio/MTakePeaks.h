#pragma once

// A take's waveform while it records: the engine's blocks fill the clip's image as
// they are written (into a pending block until the image exists), the idle tick
// moves the finished pairs into the image, and the end of the take completes the
// image instead of leaving it to be built from the whole file.
//
// feed runs on the engine's writer thread, tick and finish on the GUI thread; the
// lock is held only for a block's peaks or a tick's copy, never across file access
// other than finish's rebuild of an uncovered tail.

#include "audiofile/AudioPeakKernels.h"
#include "audiofile/RecordPeakBlock.h"
#include "collect/FSharedHolder.h"

#include <memory>
#include <mutex>

class AudioImageRecorder;
class PAudioClip;
class PAudioImage;

class MTakePeaks {
public:
    // Retains the clip; the blocks fed carry its channels as interleaved floats.
    explicit MTakePeaks(PAudioClip* clip);
    ~MTakePeaks();
    MTakePeaks(const MTakePeaks&) = delete;
    MTakePeaks& operator=(const MTakePeaks&) = delete;

    // One written block; false when its peaks were not taken (no samples, or the
    // recorder stopped and the image will be built from the file).
    bool feed(const float* samples, int frames);
    // Moves the pairs fed so far into the clip's image, making the image when it has none;
    // true when the image gained pairs (its views have more to show).
    bool tick();
    // After the take's file is closed: true when the clip's image is complete. The image
    // is then drawn as any other, and built from the file when it is not complete.
    bool finish();

private:
    bool attachRecorder();
    void stopShowingRecording();

    std::mutex lock;
    FSharedHolder<PAudioClip> clip;
    FSharedHolder<PAudioImage> image;
    std::unique_ptr<AudioImageRecorder> recorder;
    RecordPeakBlock pending;
    AudioPeakKernels::SampleLayout layout;
};
