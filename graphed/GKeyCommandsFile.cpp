#include "graphed/GKeyCommandsFile.h"

#include "collect/FFileType.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandCategory.h"
#include "graphed/GCommandManager.h"
#include "graphed/GKeyCommand.h"
#include "storage/FFileStream.h"

#include <cstdio>
#include <cstring>
#include <vector>

UTranslationRecord GKeyCommandsFile::notKeyCommandsText { "This is not a key commands file!" };
UTranslationRecord GKeyCommandsFile::unsupportedVersionText { "Can not import this version of key commands file!" };

namespace {

constexpr const char* keyCommandsRule { "#-----------------------------------------------------" };
constexpr const char* keyCommandsOrigin { "# Key commands of Tarvex" };
constexpr const char* keyCommandsColumns { "# Description : Category Command Key" };
constexpr const char* keyCommandsLineEnd { "\r\n" };
// The number pad's operators, which files before 1.1 wrote as bare characters.
constexpr const char* keyCommandsPadOperators[] { "/", "*", "-", "+", "." };
constexpr float keyCommandsFirstPadNames { 1.1F };

bool writeKeyCommandsLine(FStream& stream, const CmText& line) {
    const int length = line.getLength();
    const int endLength = static_cast<int>(std::strlen(keyCommandsLineEnd));
    return stream.write(line.getChars(), length) == length && stream.write(keyCommandsLineEnd, endLength) == endLength;
}

void appendKeyCommandsQuoted(CmText& line, const char* text, int column) {
    line.append("\"").append(text).append("\" ");
    const int padding = column - static_cast<int>(std::strlen(text));
    if (padding > 0) line.appendFilled(' ', padding);
    line.append(" ");
}

// The pieces between runs of double quotes; quotes at the start begin no piece.
std::vector<CmText> keyCommandsQuotedPieces(const CmText& line) {
    std::vector<CmText> pieces;
    const char* at = line.getChars();
    while (*at) {
        while (*at == '"') ++at;
        if (!*at) break;
        const char* end = std::strchr(at, '"');
        const int length = end ? static_cast<int>(end - at) : static_cast<int>(std::strlen(at));
        pieces.emplace_back(at, length);
        at += length;
    }
    return pieces;
}

bool keyCommandsStartsWith(const CmText& line, const char* prefix) {
    return std::strncmp(line.getChars(), prefix, std::strlen(prefix)) == 0;
}

}  // namespace

const FFileType& GKeyCommandsFile::fileType() {
    static const FFileType type("Key Commands File", "TEXT", "key");
    return type;
}

CmText GKeyCommandsFile::commandLine(const char* category, const char* command, const UKeyCode& key) {
    CmText line;
    appendKeyCommandsQuoted(line, category, categoryColumn);
    appendKeyCommandsQuoted(line, command, commandColumn);
    CmText keyText;
    key.toText(keyText, false);
    line.append("\"").appendCopy(keyText).append("\"");
    return line;
}

bool GKeyCommandsFile::write(const GCommandManager& table, FStream& stream) {
    char versionLine[32];
    std::snprintf(versionLine, sizeof versionLine, "%s %.1f", versionPrefix, static_cast<double>(currentVersion));
    bool written = writeKeyCommandsLine(stream, keyCommandsRule) && writeKeyCommandsLine(stream, titleLine) &&
                   writeKeyCommandsLine(stream, versionLine) && writeKeyCommandsLine(stream, keyCommandsOrigin) &&
                   writeKeyCommandsLine(stream, keyCommandsColumns);
    for (int c = 0; written && c < table.getCategoryCount(); ++c) {
        const GCommandCategory* category = table.getCategoryAt(c);
        if (category->getCommandCount() == 0) continue;
        written = writeKeyCommandsLine(stream, keyCommandsRule);
        for (int i = 0; written && i < category->getCommandCount(); ++i) {
            const GCommand* command = category->getCommandAt(i);
            const char* categoryName = category->getName().getChars();
            const char* name = command->getName().getChars();
            const std::vector<GKeyCommand*> keys = table.findKeysOfCommand(categoryName, name);
            if (keys.empty()) written = writeKeyCommandsLine(stream, commandLine(categoryName, name, UKeyCode()));
            for (const GKeyCommand* key : keys)
                written = written && writeKeyCommandsLine(stream, commandLine(categoryName, name, key->getKey()));
        }
    }
    return written && writeKeyCommandsLine(stream, keyCommandsRule);
}

UKeyCode GKeyCommandsFile::keyFromText(const char* text, float fileVersion) {
    CmText keyText(text);
    if (fileVersion < keyCommandsFirstPadNames) {
        for (const char* padOperator : keyCommandsPadOperators)
            if (keyText == padOperator) keyText.insert(0, "Pad ");
    }
    if (keyText.find("Arrow") >= 0 && keyText.find("Shift") >= 0) return UKeyCode();
    UKeyCode key;
    key.fromText(keyText.getChars(), false);
    return key;
}

bool GKeyCommandsFile::readLine(CmText& line) {
    char buffer[lineCapacity];
    if (stream.readLine(buffer, lineCapacity) == 0) return false;
    line.assign(buffer);
    return true;
}

GKeyCommandsFile::Header GKeyCommandsFile::readHeader() {
    CmText line;
    if (!readLine(line) || !readLine(line) || !keyCommandsStartsWith(line, titleLine)) return Header::notKeyCommands;
    version = 0;
    if (!readLine(line)) return Header::unsupportedVersion;
    if (keyCommandsStartsWith(line, versionPrefix)) std::sscanf(line.getChars(), "# Version: %f", &version);
    if (!(version > 0 && version <= currentVersion)) return Header::unsupportedVersion;
    return Header::valid;
}

int GKeyCommandsFile::apply(GCommandManager& table, bool replace) {
    int applied = 0;
    CmText line;
    while (readLine(line)) {
        if (line.getChars()[0] == '#') continue;
        const std::vector<CmText> pieces = keyCommandsQuotedPieces(line);
        if (pieces.size() < 3) continue;
        const char* category = pieces[0].getChars();
        const char* name = pieces[2].getChars();
        GCommand* command = table.findCommand(category, name);
        if (!command) continue;
        if (replace && applied == 0) table.clearKeys();
        const UKeyCode key = keyFromText(pieces.size() > 4 ? pieces[4].getChars() : "", version);
        table.removeKey(key);
        table.registerKey(category, name, key);
        table.updateMenuShortcuts(command, key);
        ++applied;
    }
    return applied;
}
