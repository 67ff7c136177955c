#pragma once

// The binding of the stretcher library shared by "Time Stretch" and "Pitch
// Shift": its three entry points, loaded once at start-up and dropped at
// shut-down, the sink a pass hands the library through the call record, and
// the output callbacks that write (or, for further voices, mix) what the
// library delivers. The entry points are the program's own built-in stretcher;
// no library is looked up by name.

#include <cstdint>
#include <vector>

class AudioAccessor;
struct TimestretchRecord;

// What a pass's output callback needs; reached through the record's last field.
struct TimestretchSink {
    std::vector<std::uint8_t>* output { nullptr };
    AudioAccessor* writer { nullptr };
    std::int16_t channels { 0 };
    std::vector<std::uint8_t>* mixing { nullptr };  // further voices of the pitch process
    std::int16_t voices { 0 };
    std::int32_t delivered { 0 };
};

class PSkelvorithProcess {
public:
    static constexpr const char* hookName { "PSkelvorithProcess" };
    // A library block and the frames of the passes' buffers.
    static constexpr std::int32_t blockFrames { 8192 };

    using NewFunction = std::int32_t (*)(TimestretchRecord*);
    using ProcessFunction = std::int32_t (*)(TimestretchRecord*, float* const*, std::int32_t, std::int32_t*);
    using DeleteFunction = std::int32_t (*)(TimestretchRecord*);

    struct EntryPoints {
        NewFunction create { nullptr };
        ProcessFunction process { nullptr };
        DeleteFunction destroy { nullptr };
    };

    // Binds the built-in entry points; true when all three are there.
    static bool loadLibrary();
    static void unloadLibrary();
    static bool isLibraryLoaded();
    static const EntryPoints& getEntryPoints() { return entryPoints; }
    // Tests drive the library's absence (empty points) or a recording stand-in.
    static void setEntryPoints(const EntryPoints& points) { entryPoints = points; }

    // The library's output callbacks: 0 when frames were written, -1 otherwise.
    static std::int32_t writeStretchOutput(TimestretchRecord* record, float* const* planes, std::int32_t frames);
    // Adds the frames ÷ voice count to what the writer holds at its position.
    static std::int32_t mixStretchOutput(TimestretchRecord* record, float* const* planes, std::int32_t frames);

    // Sets the accessor to 32-bit float samples in the given channel layout.
    static void prepareAccessor(AudioAccessor* accessor, int layout);
    // Moves planes 1.. of a buffer read as n0 frames a plane to follow plane 0 at n frames apart.
    static void packPlanes(float* const* planes, int channels, std::int32_t frames, float* into);

    static bool startUp();
    static bool shutDown();

private:
    static EntryPoints entryPoints;
};
