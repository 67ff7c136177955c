// Standard MIDI Files that csvmidi made from text: the reader's hook calls for
// the layout's corner cases, and the writer's bytes for the same events,
// which must equal csvmidi's byte for byte.

#include "collect/FMemoryStream.h"
#include "collect/FSharedHolder.h"
#include "midi/smf/MidiFileWriter.h"
#include "midi/tests/MidiFileLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace miditest {
namespace {

// Inserts bytes at the start of the data of the track chunk (0 = the first) and fixes its length.
void insertIntoTrack(Bytes& file, int track, const Bytes& inserted) {
    std::size_t at = 14;
    for (int i = 0; i < track; ++i) {
        const std::uint32_t length =
            (std::uint32_t { file[at + 4] } << 24) | (file[at + 5] << 16) | (file[at + 6] << 8) | file[at + 7];
        at += 8 + length;
    }
    std::uint32_t length =
        (std::uint32_t { file[at + 4] } << 24) | (file[at + 5] << 16) | (file[at + 6] << 8) | file[at + 7];
    length += static_cast<std::uint32_t>(inserted.size());
    for (int i = 0; i < 4; ++i) file[at + 4 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at + 8), inserted.begin(), inserted.end());
}

// An "XFIH" chunk of four bytes before the second track chunk.
void insertUnknownChunk(Bytes& file) {
    const std::uint32_t first = (std::uint32_t { file[18] } << 24) | (file[19] << 16) | (file[20] << 8) | file[21];
    const Bytes chunk { 'X', 'F', 'I', 'H', 0, 0, 0, 4, 1, 2, 3, 4 };
    file.insert(file.begin() + 22 + first, chunk.begin(), chunk.end());
}

// A header chunk of length 8 with two extra bytes.
void lengthenHeader(Bytes& file) {
    file[7] = 8;
    const Bytes extra { 0xAB, 0xCD };
    file.insert(file.begin() + 14, extra.begin(), extra.end());
}

struct FileCase {
    const char* name;
    const char* csv;
    std::function<void(Bytes&)> splice;
    const char* log;
    // Writes the same events; the bytes must be csvmidi's. Empty: only read.
    std::function<bool(MidiFileWriter&)> write;
};

const char* const tempoTrack = "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, Time_signature, 4, 2, 24, 8\n"
                               "1, 0, End_track\n";

bool writeHeader(MidiFileWriter& writer, std::int16_t tracks) {
    return writer.writeHeader({ 1, tracks, 0, 480, 0 });
}

const FileCase fileCases[] {
    { "SmpteDivisionTempoAndSignature",
      "0, 0, Header, 1, 1, 59176\n1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, Time_signature, 4, 2, 24, 8\n"
      "1, 0, End_track\n0, 0, End_of_file\n",
      nullptr, "tempo 0 0.5; signature 0 4/4",
      [](MidiFileWriter& writer) {
          return writer.writeHeader({ 1, 1, 1, 40, -25 }) && writer.beginTrack(nullptr) && writer.writeTempo(0, 0.5) &&
                 writer.writeTimeSignature(0, 4, 4) && writer.endTrack() && writer.finish();
      } },
    { "RunningStatus",
      "0, 0, Header, 1, 1, 480\n1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 64\n1, 0, Note_on_c, 0, 62, 64\n"
      "1, 0, End_track\n0, 0, End_of_file\n",
      nullptr, "begin 0; event #1 0 90 3C 40; event #1 0 90 3E 40; end #1 0",
      [](MidiFileWriter& writer) {
          return writeHeader(writer, 1) && writer.beginTrack(nullptr) && writer.writeChannelEvent(0, 0x90, 60, 64) &&
                 writer.writeChannelEvent(0, 0x90, 62, 64) && writer.endTrack() && writer.finish();
      } },
    { "SysexBetweenNotesAndItsEscapeForm",
      "0, 0, Header, 1, 1, 480\n1, 0, Start_track\n1, 0, Title_t, \"Keys\"\n1, 0, Note_on_c, 0, 60, 64\n"
      "1, 10, System_exclusive, 5, 126, 127, 9, 1, 247\n1, 10, Note_on_c, 0, 62, 64\n"
      "1, 20, System_exclusive_packet, 2, 243, 1\n1, 20, End_track\n0, 0, End_of_file\n",
      nullptr,
      "begin 0; name #1 Keys; event #1 0 90 3C 40; sysex #1 10 F0 7E 7F 09 01 F7; event #1 10 90 3E 40; "
      "sysex #1 20 F0 F3 01 F7; end #1 20",
      nullptr },
    { "SysexForcesTheStatusAgain",
      "0, 0, Header, 1, 1, 480\n1, 0, Start_track\n1, 0, Title_t, \"Keys\"\n1, 0, Note_on_c, 0, 60, 64\n"
      "1, 10, System_exclusive, 5, 126, 127, 9, 1, 247\n1, 10, Note_on_c, 0, 62, 64\n1, 10, End_track\n"
      "0, 0, End_of_file\n",
      nullptr,
      "begin 0; name #1 Keys; event #1 0 90 3C 40; sysex #1 10 F0 7E 7F 09 01 F7; event #1 10 90 3E 40; end #1 10",
      [](MidiFileWriter& writer) {
          const std::uint8_t payload[] { 0x7E, 0x7F, 0x09, 0x01, 0xF7 };
          return writeHeader(writer, 1) && writer.beginTrack("Keys") && writer.writeChannelEvent(0, 0x90, 60, 64) &&
                 writer.writeSysexStart(10, 5) && writer.writeBytes(payload, 5) &&
                 writer.writeChannelEvent(10, 0x90, 62, 64) && writer.endTrack() && writer.finish();
      } },
    { "TwoEndOfTrackEvents",
      "0, 0, Header, 1, 1, 480\n1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 64\n"
      "1, 30, Unknown_meta_event, 47, 0\n1, 40, Note_on_c, 0, 62, 64\n1, 50, End_track\n0, 0, End_of_file\n",
      nullptr, "begin 0; event #1 0 90 3C 40; end #1 30; begin 0; event #2 10 90 3E 40; end #2 20", nullptr },
    { "UnknownChunkUsesNoAnnouncedTrack",
      "0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 64\n1, 0, End_track\n"
      "2, 0, Start_track\n2, 5, Note_on_c, 1, 62, 64\n2, 5, End_track\n0, 0, End_of_file\n",
      insertUnknownChunk, "begin 0; event #1 0 90 3C 40; end #1 0; begin 1; event #2 5 91 3E 40; end #2 5", nullptr },
    { "HeaderOfLengthEight",
      "0, 0, Header, 1, 1, 480\n1, 0, Start_track\n1, 0, Program_c, 3, 5\n1, 0, End_track\n0, 0, End_of_file\n",
      lengthenHeader, "begin 0; event #1 0 C3 05 00; end #1 0", nullptr },
    { "DataByteWithoutRunningStatusIsDropped",
      "0, 0, Header, 1, 1, 480\n1, 0, Start_track\n1, 3, Control_c, 0, 7, 100\n1, 3, End_track\n"
      "0, 0, End_of_file\n",
      [](Bytes& file) {
          insertIntoTrack(file, 0, { 0x00, 0x3C });
      },
      "begin 0; event #1 3 B0 07 64; end #1 3", nullptr },
    { "VariableLengths128And0x0FFFFFFF",
      "0, 0, Header, 1, 1, 480\n1, 0, Start_track\n1, 0, Note_on_c, 0, 60, 64\n1, 127, Note_off_c, 0, 60, 0\n"
      "1, 255, Pitch_bend_c, 0, 10000\n1, 268435710, Note_off_c, 0, 61, 0\n1, 268435710, End_track\n"
      "0, 0, End_of_file\n",
      nullptr,
      "begin 0; event #1 0 90 3C 40; event #1 127 80 3C 00; event #1 255 E0 10 4E; event #1 268435710 80 3D 00; "
      "end #1 268435710",
      [](MidiFileWriter& writer) {
          return writeHeader(writer, 1) && writer.beginTrack(nullptr) && writer.writeChannelEvent(0, 0x90, 60, 64) &&
                 writer.writeChannelEvent(127, 0x80, 60, 0) && writer.writeChannelEvent(255, 0xE0, 0x10, 0x4E) &&
                 writer.writeChannelEvent(255 + 0x0FFFFFFF, 0x80, 61, 0) && writer.endTrack() && writer.finish();
      } },
};

class MidiFilePeer : public testing::TestWithParam<FileCase> { };

TEST_P(MidiFilePeer, ReadsAndWritesAsCsvmidi) {
    const FileCase& row = GetParam();
    const Bytes made = csvmidi(row.csv);
    ASSERT_FALSE(made.empty()) << "csvmidi refused the fixture";
    Bytes file = made;
    if (row.splice) row.splice(file);
    EXPECT_EQ(readLog(file), row.log);
    if (!row.write) return;
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    MidiFileWriter writer(stream.get());
    ASSERT_TRUE(row.write(writer));
    const auto* written = reinterpret_cast<const std::uint8_t*>(stream->getData());
    EXPECT_EQ(hex(written, stream->getLength()), hex(made.data(), static_cast<int>(made.size())));
}

INSTANTIATE_TEST_SUITE_P(Cases, MidiFilePeer, testing::ValuesIn(fileCases),
                         [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(MidiFilePeerHeader, SmpteDivisionReadsAs25FramesOf40Ticks) {
    const Bytes file = csvmidi(std::string("0, 0, Header, 1, 1, 59176\n") + tempoTrack + "0, 0, End_of_file\n");
    ASSERT_FALSE(file.empty());
    FSharedHolder<FMemoryStream> stream(new FMemoryStream);
    stream->writeBytes(file.data(), static_cast<int>(file.size()));
    LoggingFileReader reader(stream.get());
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.getHeader().smpteFlag, 1);
    EXPECT_EQ(reader.getHeader().framesPerSecond, -25);
    EXPECT_EQ(reader.getHeader().division, 40);
    EXPECT_EQ(reader.getHeader().trackCount, 1);
}

}  // namespace
}  // namespace miditest
