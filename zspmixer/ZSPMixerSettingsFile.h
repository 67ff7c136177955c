#pragma once

// The mixer settings files the mixer window's menu saves and loads: a chunk container of
// form "ZSMX" with channel records ("CHAN"), the master record ("MAST") or the master
// effects alone ("MASo"), in eight commands (selected channels, master and sends, master
// effects, everything). A load reads and checks every chunk it would apply before it
// applies any: a file of another kind or a damaged one changes nothing.

#include "storage/FRiffChunkIO.h"

#include <cstdint>

class FFileType;
class FStream;
class ZSPMixerDevice;
struct UTranslationRecord;

class ZSPMixerSettingsFile {
public:
    static constexpr std::int32_t formType { fourCharCode("ZSMX") };
    static constexpr std::int32_t channelChunk { fourCharCode("CHAN") };
    static constexpr std::int32_t masterChunk { fourCharCode("MAST") };
    static constexpr std::int32_t masterEffectsChunk { fourCharCode("MASo") };
    static constexpr const char* typeDescription { "ZSP Mixer Settings" };
    static constexpr const char* typeCode { "ZSMX" };
    static constexpr const char* extension { "zmx" };
    static constexpr const char* mimeType { "application/x-vnd.Velmorant-zsp-mixer-settings" };
    static UTranslationRecord invalidDataText;
    // The streams' swap flag for the files' big-endian byte order; the channel clipboard
    // stores channels in the same order.
    static constexpr std::int16_t bigEndian { 1 };

    enum Command : int {
        saveSelected = 5103,
        loadSelected = 5104,
        saveMaster = 5105,
        loadMaster = 5106,
        saveMasterEffects = 5107,
        loadMasterEffects = 5108,
        saveAll = 5109,
        loadAll = 5110,
    };

    // The file type registered, and this class as the mixer device's settings handler.
    static bool install();
    static const FFileType& fileType();
    // The handler: the command's file dialog, then the save or load; false after Cancel,
    // for a file that cannot be opened or written, and for a refused file.
    static bool runCommand(ZSPMixerDevice* mixer, int command);
    // The command's dialog title; null for another number.
    static const char* titleOf(int command);

    // The command's chunks into the stream (big-endian from then on).
    static bool save(ZSPMixerDevice& mixer, int command, FStream& stream);
    // The command's part of the file into the mixer. Refused (false, the invalid data
    // message shown, nothing changed) for another form or a damaged chunk.
    static bool load(ZSPMixerDevice& mixer, int command, FStream& stream);

    using Alert = void (*)(const char* text);
    // Null puts the program's alert back.
    static void setAlert(Alert alert);
};
