#pragma once

// The DS2416 settings files: the selected channel's EQ or dynamics, the effect unit the
// effects window shows, the selected channel, or the whole mixer, each in a big-endian
// chunk container of form "DSMX" whose chunks hold channel records as the device
// stores them. Every chunk is read within its declared size and a save replaces the
// file only once it is complete.

#include "storage/FRiffChunkIO.h"

#include <cstdint>

class DS2416Device;
class FFileType;
class FStream;
struct UTranslationRecord;

class DS2416SettingsFile {
public:
    static constexpr std::int32_t formType { fourCharCode("DSMX") };
    static constexpr std::int32_t eqChunk { fourCharCode("CEQS") };
    static constexpr std::int32_t dynamicsChunk { fourCharCode("CDYN") };
    static constexpr std::int32_t effectChunk { fourCharCode("DSFX") };
    static constexpr std::int32_t channelChunk { fourCharCode("CHAN") };
    static constexpr const char* hookName { "DS2416SettingsFile" };
    static UTranslationRecord invalidDataText;

    enum Command : int {
        saveEq = 1,
        saveDynamics = 2,
        saveEffect = 3,
        saveChannel = 4,
        saveMixer = 5,
        loadEq = 6,
        loadDynamics = 7,
        loadEffect = 8,
        loadChannel = 9,
        loadMixer = 10,
    };

    // The five file types registered (start-up hook).
    static bool install();
    // The command's file type; null for another number.
    static const FFileType* fileTypeOf(int command);
    // The command's menu text, which also titles its dialog; null for another number.
    static const char* menuTextOf(int command);

    // The command's dialog with the folder last used for its file kind, then the save or
    // load. Another number, Cancel and a file that cannot be opened do nothing; a failed
    // save keeps the old file and shows the system's error.
    static void run(DS2416Device& device, int command);

    // The command's chunks into the stream, big-endian from then on.
    static bool save(const DS2416Device& device, int command, FStream& stream);
    // The command's chunks from the stream; false (and the invalid-data alert) for
    // another container or form.
    static bool load(DS2416Device& device, int command, FStream& stream);

    using Alert = void (*)(const char* text);
    // Null puts the program's alert back.
    static void setAlert(Alert alert);
};
