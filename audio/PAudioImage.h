#pragma once

// The waveform image of one audio stream: turns the stream's peak pairs into
// columns for any horizontal scale, decides when the peaks must be loaded or
// built, hands building to the background image builder, and draws columns,
// samples and placeholders through a draw port.
//
// Images are shared with the builder's thread (a queued job holds a
// reference), so the count is atomic.

#include "collect/FSharedHolder.h"
#include "collect/FThreadShared.h"

#include <atomic>
#include <cstdint>
#include <vector>

class AudioImage;
class AudioStream;
class FMessage;
class FNPath;
class MInterpolator;
class PPeakColumnCache;
class PWaveDrawStyle;
class UDrawPort;
class URect;

class PAudioImage : public FThreadShared {
    TARVEX_CLASS(PAudioImage)

    // State bits.
    static constexpr std::uint16_t busy = 0x1;  // a work request is queued or running
    static constexpr std::uint16_t disabled = 0x2;  // the owner let go: background work leaves it alone
    // A recording fills the pairs as its file grows: the pairs made so far are drawn at
    // every scale (the file is not read), and no build is asked for until the bit clears.
    static constexpr std::uint16_t recording = 0x4;

    // Work codes of the background builder.
    static constexpr int workBringUpToDate = 0;
    static constexpr int workBuild = 1;
    static constexpr int workBuildAndSave = 2;
    static constexpr int workSave = 3;

    // The message that carries a work request to the image on the GUI thread.
    static constexpr const char* workMessageName = "ThreadWork";
    static constexpr const char* workAttribute = "Work";
    static constexpr const char* releaseMessageName = "ReleaseImage";
    // The change announced to dependents when a job on the image has ended.
    static constexpr int changeWorkEnded = 1;

    // Placeholder errors.
    static constexpr int placeholderBuilding = 0;
    static constexpr int placeholderFailed = 1;
    static constexpr const char* underConstructionText = "Image under construction...";
    static constexpr const char* constructionErrorText = "Image construction error";
    // Scheme font of the placeholder, its text-in-rectangle alignment, margin, and gap between copies.
    static constexpr int placeholderFontIndex = 5;
    static constexpr int placeholderAlignment = 1;
    static constexpr int placeholderMargin = 5;
    static constexpr int placeholderGap = 20;

    // The sample scan reads blocks of at most this many frames.
    static constexpr std::int64_t maxScanBlockFrames = 32768;
    // Frames read beyond a column run, so the last column fits.
    static constexpr int scanSlackFrames = 50;

    // No peak data; the factory of the class record.
    PAudioImage() = default;
    // Over the stream's peaks (null stream: no peak data); with a path and
    // load set, the peak file is read at once.
    PAudioImage(AudioStream* stream, FNPath* peakFilePath, bool load);
    // Over stream, with the source's pairs that cover the frame range.
    PAudioImage(AudioStream* stream, const PAudioImage& source, std::int64_t startFrame, std::int64_t frameCount);
    // Shares the peak data, copies the state bits.
    PAudioImage(const PAudioImage& other);
    PAudioImage& operator=(const PAudioImage&) = delete;
    // Drops every work message still queued for the image.
    ~PAudioImage() override;

    // From a matching peak file in folder, else one in alternativeFolder
    // (which is moved to folder); null when neither matches.
    static PAudioImage* open(AudioStream* stream, const FNPath* folder, const FNPath* alternativeFolder);

    CmObject* clone() const override { return new PAudioImage(*this); }
    // Peak data present, not busy, complete and not being built.
    bool isValid() const override;
    // "ThreadWork" starts the work of its "Work" attribute.
    int handleMessage(FMessage* message) override;

    AudioImage* getPeakData() const { return peakData.get(); }
    std::uint16_t getState() const { return state.load(); }
    bool hasState(std::uint16_t bit) const { return (state.load() & bit) != 0; }
    void setState(std::uint16_t bit, bool on);
    void disable() { setState(disabled, true); }
    int getChannelCount() const;

    // Column buffers hold one pair per channel per column.
    int getColumnSize() const { return getChannelCount() * 2; }
    std::int64_t getBufferSize(std::int64_t columns) const { return columns * getColumnSize(); }

    // Readiness and background work
    // True when the stored peaks may be read now; otherwise may request work 0.
    // While recording the pairs made so far may always be read.
    bool ensureReady();
    // Posts a work request through the messenger; any thread.
    static void postWork(PAudioImage* image, int code);
    // Releases the image, from another thread: a last reference is dropped on
    // the GUI thread, where clones share the peak data.
    static void releaseFromWorker(PAudioImage* image);
    // GUI thread, once the background builder has stopped: drops the last references
    // still waiting for the GUI thread, whose messages a closing messenger would discard.
    static void releaseAwaiting();
    // GUI thread: queues a job for the image on the background builder.
    static void startWork(PAudioImage* image, int code);
    // After a failed build: clears the failure and requests work 0.
    bool retryFailedBuild();

    // Peak columns (buffer of getBufferSize(count) bytes)
    // Maximum over each column's frames; scans samples below one peak per column. Columns made
    // from the pairs are taken from and kept in cache, when given.
    bool getPeakColumns(std::uint8_t* buffer, std::int64_t startColumn, int count, double framesPerColumn,
                        PPeakColumnCache* cache = nullptr);
    bool getPeakColumnsForRange(std::uint8_t* buffer, std::int64_t startFrame, std::int64_t frameCount, int columns);
    // One stored peak per column, for overviews.
    bool pickPeakColumns(std::uint8_t* buffer, std::int64_t startColumn, int count, double framesPerColumn,
                         PPeakColumnCache* cache = nullptr);

    // Drawing (GUI thread); true when something or a placeholder was drawn
    bool drawDetailed(UDrawPort* port, const URect& rect, std::int64_t startColumn, double framesPerColumn,
                      const PWaveDrawStyle& style);
    bool draw(UDrawPort* port, const URect& rect, std::int64_t startColumn, double framesPerColumn,
              const PWaveDrawStyle& style);
    // With a style on the port's current pen.
    bool drawWithStyle(UDrawPort* port, const URect& rect, std::int64_t startColumn, double framesPerColumn,
                       double verticalZoom, int flags);
    // Given columns; leftIndex 1 when the buffer starts one column left of the rectangle.
    bool drawPeakColumns(UDrawPort* port, const URect& rect, const std::uint8_t* columns, int leftIndex,
                         const PWaveDrawStyle& style);
    bool drawPeakData(UDrawPort* port, const URect& rect, const std::uint8_t* columns, int leftIndex,
                      double verticalZoom, int flags);
    // A crossfade zone: this image fading out under outCurve (gain by column
    // x, 0..1, at the style's zoom) summed with inImage fading in under
    // inCurve at inZoom; both images have the same channel count.
    bool drawCrossfade(UDrawPort* port, const URect& rect, PAudioImage& inImage, std::int64_t outColumn,
                       std::int64_t inColumn, double framesPerColumn, MInterpolator* outCurve, MInterpolator* inCurve,
                       double inZoom, const PWaveDrawStyle& style);
    // Below one frame per column: the samples themselves.
    bool drawSamples(UDrawPort* port, const URect& rect, std::int64_t startColumn, double framesPerColumn,
                     const PWaveDrawStyle& style);
    void drawGuides(UDrawPort* port, const URect& rect, const PWaveDrawStyle& style);
    // The text anchored to image column 0, repeated across the rectangle.
    void drawPlaceholder(UDrawPort* port, const URect& rect, std::int64_t startColumn, int error);

    // Channel lanes of a rectangle: right edge exclusive, centre with the style's offset.
    struct Lanes {
        int height { 0 };
        int half { 0 };
        std::vector<int> tops;
        std::vector<int> centres;
    };
    Lanes layoutChannels(const URect& rect, const PWaveDrawStyle& style) const;
    // The same into lanes laid out before, whose storage it keeps.
    void layoutChannels(const URect& rect, const PWaveDrawStyle& style, Lanes& lanes) const;

private:
    // The peak columns of getPeakColumns (pick false) or pickPeakColumns (pick true), into a buffer
    // of the stream's channels: a drawing asks the stream for its channel count once, not at each step.
    bool peakColumns(std::uint8_t* buffer, std::int64_t startColumn, int count, double framesPerColumn, bool pick,
                     PPeakColumnCache* cache, int channels);
    bool columnsFromSamples(std::uint8_t* buffer, std::int64_t startColumn, int count, double framesPerColumn);
    void aggregatePeaks(std::uint8_t* buffer, std::int64_t startColumn, int count, double framesPerColumn, bool pick,
                        int channels) const;
    void aggregateCached(std::uint8_t* buffer, std::int64_t startColumn, int count, double framesPerColumn, bool pick,
                         PPeakColumnCache* cache, int channels) const;
    bool drawColumns(UDrawPort* port, const URect& rect, std::int64_t startColumn, double framesPerColumn,
                     const PWaveDrawStyle& style, bool pick);
    bool drawPeakColumns(UDrawPort* port, const URect& rect, const std::uint8_t* columns, int leftIndex,
                         const PWaveDrawStyle& style, int channels);
    void layoutChannels(const URect& rect, const PWaveDrawStyle& style, int channels, Lanes& lanes) const;
    void drawChannelColumns(UDrawPort* port, const URect& rect, const std::uint8_t* columns, int leftIndex,
                            const PWaveDrawStyle& style, const Lanes& lanes, int channel, double scale);
    // On lanes laid out for the rectangle and style already.
    void drawGuides(UDrawPort* port, const URect& rect, const PWaveDrawStyle& style, const Lanes& lanes);

    FSharedHolder<AudioImage> peakData;
    std::atomic<std::uint16_t> state { 0 };
};
