#include "graphed/GKeyCommand.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"

TARVEX_DEFINE_CLASS(GKeyCommand, FShared, 0)

GKeyCommand::GKeyCommand(const char* category, const char* command, const UKeyCode& key)
    : category(category), command(command) {
    setKey(key);
}

UKeyCode GKeyCommand::storedForm(const UKeyCode& key) {
    const char c = key.getCharacter();
    const char lowered = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return UKeyCode(lowered, key.getCode(), key.getModifiers());
}

UKeyCode GKeyCommand::shownForm(const UKeyCode& key) {
    const char c = key.getCharacter();
    const char raised = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return UKeyCode(raised, key.getCode(), key.getModifiers());
}

void GKeyCommand::setKey(const UKeyCode& newKey) {
    key = storedForm(newKey);
    packedCode = key.getPackedValue();
}

bool GKeyCommand::isFor(const char* categoryName, const char* commandName) const {
    return category.compare(CmText(categoryName)) == 0 && command.compare(CmText(commandName)) == 0;
}

bool GKeyCommand::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int8_t character = 0;
    std::uint8_t code = 0;
    std::uint8_t modifiers = 0;
    if (!archive->readText(category) || !archive->readText(command) || !stream->readInt8(character) ||
        !stream->readBytes(&code, 1) || !stream->readBytes(&modifiers, 1))
        return false;
    setKey(UKeyCode(static_cast<char>(character), code, modifiers));
    return true;
}

bool GKeyCommand::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    const std::uint8_t code = key.getCode();
    const std::uint8_t modifiers = key.getModifiers();
    return archive->writeText(category) && archive->writeText(command) &&
           stream->writeInt8(static_cast<std::int8_t>(key.getCharacter())) && stream->writeBytes(&code, 1) &&
           stream->writeBytes(&modifiers, 1);
}
