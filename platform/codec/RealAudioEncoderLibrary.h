#pragma once

// The interface of a RealAudio 5 encoder library: its records and its seven entry
// points, which a library hands out by ordinal. The records hold the fields the encoder
// reads and answers, in their order, with this platform's natural widths; every field
// a caller does not set is zero.

#include <cstdint>

namespace realaudio {

// Entry points, by ordinal.
enum Ordinal : int {
    endJobOrdinal = 2,
    endStreamOrdinal = 3,
    encodeBlockOrdinal = 7,
    beginJobOrdinal = 13,
    addStreamOrdinal = 14,
    listCodingsOrdinal = 15,
    cleanUpOrdinal = 16,
};

// The stored format of one coding's input samples.
struct CodingFormat {
    std::int32_t reserved { 0 };
    std::int32_t sampleRate { 0 };
    std::int32_t bitsPerSample { 0 };
    std::int32_t channels { 0 };
};

// The library's codings; the arrays belong to the library and hold `count` entries.
struct CodingList {
    std::int32_t size { sizeof(CodingList) };
    std::int32_t count { 0 };
    // Two values per coding.
    const std::uint32_t* identifiers { nullptr };
    const char* const* names { nullptr };
    const char* const* descriptions { nullptr };
    const CodingFormat* formats { nullptr };
};

struct JobRecord {
    static constexpr std::int32_t currentVersion { 4096 };
    std::int32_t size { sizeof(JobRecord) };
    std::int32_t version { currentVersion };
    // Texts, empty when absent.
    const char* title { "" };
    const char* author { "" };
    const char* copyright { "" };
    const char* outputFile { nullptr };
    // 0 or 1 each.
    std::int32_t perfectPlay { 0 };
    std::int32_t selectiveRecording { 0 };
    std::int32_t mobileDownload { 0 };
};

struct StreamRecord {
    std::int32_t size { sizeof(StreamRecord) };
    std::int32_t streamKind { 1 };
    std::uint32_t identifier[2] { 0, 0 };
    const char* name { nullptr };
    std::int32_t sampleRate { 0 };
    std::int32_t bitsPerSample { 0 };
    std::int32_t channels { 0 };
    // Answered: the bytes of every block the stream takes.
    std::int32_t blockSize { 0 };
};

struct BlockRecord {
    std::int32_t size { sizeof(BlockRecord) };
    // Milliseconds from the stream's start.
    std::uint32_t timeStamp { 0 };
    const void* data { nullptr };
    std::int32_t byteCount { 0 };
    // Answered: the bytes the next block must hold.
    std::int32_t nextBlockSize { 0 };
};

// Every entry point answers 0 on success.
using ListCodings = int (*)(CodingList* list);
using BeginJob = int (*)(void** job, JobRecord* record);
using AddStream = int (*)(void* job, void** stream, StreamRecord* record);
using EncodeBlock = int (*)(void* job, void* stream, BlockRecord* record);
using EndStream = int (*)(void* job, void* stream, int reserved);
using EndJob = int (*)(void* job);
using CleanUp = int (*)();

// A loaded library: its entry point of an ordinal, null for one it lacks.
using Resolver = void* (*)(int ordinal);

}  // namespace realaudio
