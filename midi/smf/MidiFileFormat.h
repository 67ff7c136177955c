#pragma once

// The numbers of the Standard MIDI File layout that the reader and the writer share.

#include <cstdint>

namespace midifile {

constexpr std::uint32_t headerChunkType { 0x4D546864 };  // "MThd"
constexpr std::uint32_t trackChunkType { 0x4D54726B };  // "MTrk"
constexpr std::uint32_t headerLength { 6 };
// The offset of the header's track count in the file.
constexpr std::int64_t trackCountOffset { 10 };
constexpr std::uint16_t smpteDivisionBit { 0x8000 };

constexpr std::uint8_t sysexStatus { 0xF0 };
constexpr std::uint8_t sysexEnd { 0xF7 };
constexpr std::uint8_t metaStatus { 0xFF };

constexpr std::uint8_t textMeta { 0x01 };
constexpr std::uint8_t trackNameMeta { 0x03 };
constexpr std::uint8_t endOfTrackMeta { 0x2F };
constexpr std::uint8_t tempoMeta { 0x51 };
constexpr std::uint8_t timeSignatureMeta { 0x58 };
constexpr int tempoLength { 3 };
constexpr int timeSignatureLength { 4 };
// The two bytes a written time signature ends with: MIDI clocks per metronome
// click and 32nd notes per quarter note.
constexpr std::uint8_t clocksPerClick { 24 };
constexpr std::uint8_t thirtySecondsPerQuarter { 8 };
// Denominators are stored as a power of two; 2^7 is the finest one read.
constexpr int largestDenominatorPower { 7 };

// A variable-length number holds 7 bits per byte and at most 4 bytes.
constexpr int longestVariableLength { 4 };
constexpr std::uint32_t largestVariableLength { 0x0FFFFFFF };
// A tempo is stored as 24 bits of microseconds per quarter note.
constexpr std::uint32_t largestTempo { 0xFFFFFF };

}  // namespace midifile
