#pragma once

// The key commands as a text file, to hand them from one installation to
// another: a commented header with the format's version, then one quoted
// line per key command (category, command, key in its English text form),
// lines ending with CR LF. Reading checks the header first, so that the
// caller can ask how to apply the file before anything changes.

#include "collect/CmText.h"
#include "gui/application/UKeyCode.h"

class FFileStream;
class FFileType;
class FStream;
class GCommandManager;
struct UTranslationRecord;

class GKeyCommandsFile {
public:
    static constexpr float currentVersion { 1.1F };
    // The line reader's buffer: longer lines are cut, their rest read as the next line.
    static constexpr int lineCapacity { 1024 };
    // Names shorter than these are padded to them, so the columns line up.
    static constexpr int categoryColumn { 13 };
    static constexpr int commandColumn { 20 };
    static constexpr const char* titleLine { "# Key Commands File" };
    static constexpr const char* versionPrefix { "# Version:" };

    static UTranslationRecord notKeyCommandsText;
    static UTranslationRecord unsupportedVersionText;

    enum class Header { valid, notKeyCommands, unsupportedVersion };

    // "Key Commands File", "TEXT", extension "key".
    static const FFileType& fileType();

    // The whole file for the table's key commands; false when a write fails.
    static bool write(const GCommandManager& table, FStream& stream);
    // One command line: the names quoted and padded to their columns, then the quoted key.
    static CmText commandLine(const char* category, const char* command, const UKeyCode& key);
    // A key as a file of that version writes it: files before 1.1 named the
    // number pad's operators by their bare characters, and keys with Shift on
    // an arrow are not taken from any file.
    static UKeyCode keyFromText(const char* text, float version);

    // Reads from the stream's position; the stream stays the caller's.
    explicit GKeyCommandsFile(FFileStream& stream) : stream(stream) { }

    // Reads the first three lines.
    Header readHeader();
    float getVersion() const { return version; }
    // Applies the lines after the header to the table: each known command's
    // key is taken from whichever command has it and becomes the command's
    // menu shortcut. Replacing empties the key commands at the first line of
    // a known command, so a file that names none changes nothing. Answers
    // the lines applied.
    int apply(GCommandManager& table, bool replace);

private:
    bool readLine(CmText& line);

    FFileStream& stream;
    float version { 0 };
};
