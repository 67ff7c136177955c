#pragma once

// One entry of the format handler registry: the file type a handler reads and
// writes, what it can do, how to make one for a file and how it recognises
// its files by their content.

#include "collect/CmObject.h"
#include "collect/FFileType.h"

#include <cstdint>

class AudioFile;
class AudioFileHandler;
class FPath;

class AMetaHandler : public CmObject {
    TARVEX_CLASS(AMetaHandler)

    // Capability flags.
    static constexpr std::uint32_t insertFirst = 0x1;  // searched before the entries already there
    static constexpr std::uint32_t listedInFilters = 0x2;
    static constexpr std::uint32_t canWrite = 0x4;  // without it every file it serves is write-protected
    static constexpr std::uint32_t notConversionTarget = 0x8;

    // A new handler bound to the file, or null.
    using Factory = AudioFileHandler* (*)(AudioFile* file);
    // True when the handler accepts the file by its content.
    using Probe = bool (*)(FPath* path);

    AMetaHandler() = default;
    AMetaHandler(const FFileType* type, Factory factory, Probe probe, std::uint32_t flags);

    CmObject* clone() const override { return new AMetaHandler(*this); }

    std::uint32_t getFlags() const { return flags; }
    bool hasFlags(std::uint32_t bits) const { return (flags & bits) == bits; }
    const FFileType& getFileType() const { return fileType; }
    Factory getFactory() const { return factory; }
    Probe getProbe() const { return probe; }

private:
    std::uint32_t flags { 0 };
    FFileType fileType;
    Factory factory { nullptr };
    Probe probe { nullptr };
};
