// AFxManager: the effect state record of a slot, and finding a plug-in by its key.

#include "zspinterfaces/AFxManager.h"

#include "collect/FStream.h"
#include "zspinterfaces/AFxPluginRecord.h"
#include "zspinterfaces/ANEffect.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr std::int32_t effectRecordCode = ZSP_FOUR_CHARS('A', 'N', 'E', 'f');
constexpr std::int32_t nameVersion = 1;
constexpr std::int32_t keyVersion = 2;
constexpr int seekFromStart = 0;

// Positions in a plug-in key.
constexpr const char* translatedKeyPrefix = "Direct X";
constexpr std::size_t translatedNameStart = 9;
constexpr std::size_t keyKindDigit = 1;
constexpr std::size_t keyIdStart = 2;
constexpr std::size_t keyIdDigits = 8;
constexpr std::size_t keyNameStart = 34;
constexpr std::size_t keyNameLength = 93;
constexpr char libraryKindDigit = '1';
constexpr char shellKindDigit = '2';
constexpr char translatedKindDigit = '3';
constexpr std::size_t classIdBytes = sizeof(Lv2ClassId);

struct StoredSlot {
    std::int32_t version { 0 };
    std::string text;
    std::int32_t slotKind { 0 };
    std::int32_t channel { -1 };
    std::int32_t slot { 0 };
    std::int16_t program { 0 };
    std::int16_t selectedParameter { 0 };
    std::int16_t on { 0 };
    std::int32_t bankSize { 0 };
};

// The fields before the bank; sizes are checked against the bytes the stream holds.
bool readStoredSlot(FStream& stream, StoredSlot& stored) {
    std::int32_t code = 0;
    std::int32_t serial = 0;
    std::int32_t textSize = 0;
    if (!stream.readInt32(code) || code != effectRecordCode || !stream.readInt32(stored.version) ||
        (stored.version != nameVersion && stored.version != keyVersion) || !stream.readInt32(serial) ||
        !stream.readInt32(textSize) || textSize < 0 || textSize > stream.remaining())
        return false;
    std::string text(static_cast<std::size_t>(textSize), '\0');
    if (textSize > 0 && !stream.readBytes(text.data(), textSize)) return false;
    stored.text.assign(text.c_str());
    return stream.readInt32(stored.slotKind) && stream.readInt32(stored.channel) && stream.readInt32(stored.slot) &&
           stream.readInt16(stored.program) && stream.readInt16(stored.selectedParameter) &&
           stream.readInt16(stored.on) && stream.readInt32(stored.bankSize) && stored.bankSize >= 0 &&
           stored.bankSize <= stream.remaining();
}

// The unique id of a key: four bytes, least significant first, two digits each.
std::int32_t keyUniqueId(const std::string& key) {
    std::uint32_t id = 0;
    for (std::size_t byte = 0; byte < keyIdDigits / 2; ++byte) {
        const std::string digits = key.substr(keyIdStart + 2 * byte, 2);
        char* end = nullptr;
        const unsigned long value = std::strtoul(digits.c_str(), &end, 16);
        if (end != digits.c_str() + 2) return 0;
        id |= static_cast<std::uint32_t>(value) << (8 * byte);
    }
    return static_cast<std::int32_t>(id);
}

// The class identifier of a translated plug-in's key: its 16 bytes in memory order, two
// upper-case digits each, high digit first.
std::string classIdDigits(const Lv2ClassId& id) {
    unsigned char bytes[classIdBytes] {};
    std::memcpy(bytes, &id, classIdBytes);
    std::string digits;
    char pair[3] {};
    for (const unsigned char byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned>(byte));
        digits += pair;
    }
    return digits;
}

bool keyClassId(const std::string& key, Lv2ClassId& id) {
    if (key.size() < keyIdStart + 2 * classIdBytes) return false;
    unsigned char bytes[classIdBytes] {};
    for (std::size_t byte = 0; byte < classIdBytes; ++byte) {
        const std::string digits = key.substr(keyIdStart + 2 * byte, 2);
        char* end = nullptr;
        const unsigned long value = std::strtoul(digits.c_str(), &end, 16);
        if (end != digits.c_str() + 2) return false;
        bytes[byte] = static_cast<unsigned char>(value);
    }
    std::memcpy(&id, bytes, classIdBytes);
    return true;
}

// The name part of a key: after "Direct X" and one character, from position 34 of a key
// that holds an id, else the whole text.
std::string keyName(const std::string& key) {
    if (key.rfind(translatedKeyPrefix, 0) == 0)
        return key.size() > translatedNameStart ? key.substr(translatedNameStart) : "";
    const bool digitFirst = !key.empty() && key[0] >= '1' && key[0] <= '9';
    const char kindDigit = key.size() > keyKindDigit ? key[keyKindDigit] : '\0';
    const bool shellKey =
        key.size() > keyNameStart &&
        key.compare(keyNameStart, std::strlen(AFxPluginRecord::shellPrefix), AFxPluginRecord::shellPrefix) == 0;
    const bool withId = digitFirst && (kindDigit == libraryKindDigit || kindDigit == shellKindDigit ||
                                       kindDigit == translatedKindDigit);
    return key.size() > keyNameStart && (withId || shellKey) ? key.substr(keyNameStart) : key;
}

}  // namespace

std::string AFxManager::makePluginKey(const AFxPluginRecord& record) {
    const std::string name = record.name.substr(0, keyNameLength);
    // A translated plug-in is named by the class identifier its URI gives: of two plug-ins
    // of one name, the key finds the one it was made from.
    if (record.kind == AFxPluginRecord::kindTranslated)
        return std::string { '1', translatedKindDigit } + classIdDigits(record.classId) + name;
    std::string key { '1', record.kind == AFxPluginRecord::kindShellContent ? shellKindDigit : libraryKindDigit };
    const auto id = static_cast<std::uint32_t>(record.uniqueId);
    char digits[3] {};
    for (std::size_t byte = 0; byte < keyIdDigits / 2; ++byte) {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>((id >> (8 * byte)) & 0xFF));
        key += digits;
    }
    key.resize(keyNameStart, ' ');
    return key + name;
}

bool AFxManager::getPluginKey(const ANEffect* instance, std::string& key, std::string& name) const {
    const AFxPluginRecord* record = instance != nullptr ? findRecord(instance->getEffectId()) : nullptr;
    if (record == nullptr) return false;
    key = makePluginKey(*record);
    name = record->name;
    return true;
}

void AFxManager::expectBankOf(FStream& stream) {
    if (const std::int32_t id = peekBankId(stream); id != 0) shellIndexToHandOut = id;
}

int AFxManager::findPluginByKey(const std::string& key, std::string& name, std::int32_t kind) const {
    name = keyName(key);
    return findPluginByKey(key, kind);
}

int AFxManager::findPluginByKey(const std::string& key, std::int32_t kind) const {
    if (key.empty()) return -1;
    if (key.rfind(translatedKeyPrefix, 0) == 0)
        return key.size() > translatedNameStart
                   ? findPluginInfoByName(key.substr(translatedNameStart), AFxPluginRecord::kindTranslated)
                   : -1;
    const char kindDigit = key.size() > keyKindDigit ? key[keyKindDigit] : '\0';
    const bool digitFirst = key[0] >= '1' && key[0] <= '9';
    if (digitFirst && kindDigit == translatedKindDigit) {
        Lv2ClassId id;
        if (!keyClassId(key, id)) return -1;
        for (const auto& record : plugins)
            if (record->found && record->kind == AFxPluginRecord::kindTranslated && record->classId == id)
                return record->pluginIndex;
        return -1;
    }
    const bool shellKey =
        key.size() > keyNameStart &&
        key.compare(keyNameStart, std::strlen(AFxPluginRecord::shellPrefix), AFxPluginRecord::shellPrefix) == 0;
    if (key.size() <= keyNameStart || !((digitFirst && (kindDigit == '1' || kindDigit == '2')) || shellKey))
        return findPluginInfoByName(key, kind);
    const std::string name = key.substr(keyNameStart);
    const std::int32_t uniqueId = keyUniqueId(key);
    if (uniqueId == 0) return findPluginInfoByName(name, kind);
    for (const auto& record : plugins)
        if (record->found && record->uniqueId == uniqueId && strcasecmp(record->name.c_str(), name.c_str()) == 0 &&
            (kind <= 0 || record->kind == kind))
            return record->pluginIndex;
    return -1;
}

bool AFxManager::readEffectRecord(FStream* stream, int channel) {
    StoredSlot stored;
    if (stream == nullptr || !readStoredSlot(*stream, stored)) return false;
    if (channel >= 0) stored.channel = channel;
    const int index = stored.text.empty()             ? -1
                      : stored.version == nameVersion ? findPluginInfoByName(stored.text, 0)
                                                      : findPluginByKey(stored.text, 0);
    const bool placed = index >= 0 && setEffect(stored.slotKind, stored.channel, stored.slot, index) == 1;
    // The bank itself is read by the program and bank files; here it is passed over.
    stream->seek(stream->tell() + stored.bankSize, seekFromStart);
    ANEffect* instance = placed ? getEffect(stored.slotKind, stored.channel, stored.slot) : nullptr;
    if (instance == nullptr) return true;
    instance->selectParameter(stored.selectedParameter);
    instance->setActive(stored.on != 0);
    instance->setProgram(stored.program);
    return true;
}
