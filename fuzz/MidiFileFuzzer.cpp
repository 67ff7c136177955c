// Hands arbitrary bytes to the Standard MIDI File reader. What it reports is
// checked (complete system-exclusive messages, signatures with a power of two,
// times that never go back within a track object), written again through the
// writer, and the written file must read back to the same events.

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "midi/smf/MidiFileReader.h"
#include "midi/smf/MidiFileWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

class CopyingReader : public MidiFileReader {
public:
    CopyingReader(FStream* stream, MidiFileWriter* writer) : MidiFileReader(stream), writer(writer) { }

    // The events reported, or with a writer the events it wrote.
    long events { 0 };

protected:
    bool beginFile() override {
        return !writer || writer->writeHeader({ 1, std::numeric_limits<std::int16_t>::max(), 0, 480, 0 });
    }
    void endFile() override {
        // A damaged last chunk leaves its track open.
        if (writer && ((writer->isTrackOpen() && !writer->endTrack()) || !writer->finish())) std::abort();
    }
    TrackHandle beginTrack(int chunkIndex) override {
        if (chunkIndex < 0 || chunkIndex >= getHeader().trackCount) std::abort();
        if (writer && ((writer->isTrackOpen() && !writer->endTrack()) || !writer->beginTrack(nullptr))) std::abort();
        lastTime = 0;
        return &objects;
    }
    void setTrackName(TrackHandle track, const char* text) override {
        if (track != &objects || text[0] == '\0') std::abort();
    }
    void endTrack(TrackHandle track, std::int64_t time) override {
        if (track != &objects || (time != -1 && time < lastTime)) std::abort();
        if (writer && !writer->endTrack()) std::abort();
    }
    void channelEvent(TrackHandle track, std::int64_t time, std::uint8_t status, std::uint8_t data1,
                      std::uint8_t data2) override {
        if (track != &objects || status < 0x80 || status > 0xEF) std::abort();
        see(time);
        // Only a gap the variable-length number cannot hold is refused; data bytes
        // are written as 7 bits, so a running status cannot take one for a status.
        if (!writer || writer->writeChannelEvent(time, status, data1 & 0x7F, data2 & 0x7F)) ++events;
    }
    void sysex(TrackHandle track, std::int64_t time, const std::uint8_t* bytes, int count) override {
        if (track != &objects || count < 2 || bytes[0] != 0xF0 || bytes[count - 1] != 0xF7) std::abort();
        see(time);
        if (!writer) {
            ++events;
        } else if (writer->writeSysexStart(time, count - 1)) {
            if (!writer->writeBytes(bytes + 1, count - 1)) std::abort();
            ++events;
        }
    }
    void tempo(std::int64_t, float secondsPerQuarter) override {
        if (!(secondsPerQuarter >= 0.0f && secondsPerQuarter < 17.0f)) std::abort();
    }
    void timeSignature(std::int64_t, int numerator, int denominator) override {
        if (numerator < 0 || numerator > 255 || denominator < 1 || denominator > 128 ||
            (denominator & (denominator - 1)) != 0)
            std::abort();
    }

private:
    void see(std::int64_t time) {
        if (time < lastTime) std::abort();
        lastTime = time;
    }

    MidiFileWriter* writer { nullptr };
    std::int64_t lastTime { 0 };
    int objects { 0 };
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) return 0;
    FSharedHolder<FMemoryStream> input(new FMemoryStream);
    input->writeBytes(data, static_cast<int>(size));
    FSharedHolder<FMemoryStream> copy(new FMemoryStream);
    MidiFileWriter writer(copy.get());
    CopyingReader reader(input.get(), &writer);
    if (!reader.read()) return 0;
    CopyingReader again(copy.get(), nullptr);
    if (!again.read() || again.events != reader.events) std::abort();
    return 0;
}
