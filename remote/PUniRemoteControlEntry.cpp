#include "remote/PUniRemoteControlEntry.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "remote/PUniDescriptionScanner.h"

#include <algorithm>
#include <cstdio>
#include <limits>

TARVEX_DEFINE_CLASS(PUniRemoteControlEntry, CmObject, 0)

UTranslationRecord PUniRemoteControlEntry::receiveText { "Receive" };
UTranslationRecord PUniRemoteControlEntry::transmitText { "Transmit" };
UTranslationRecord PUniRemoteControlEntry::relativeText { "Relative" };

namespace {

struct KindName {
    int stat;
    const char* text;
};

constexpr KindName kindNames[] {
    { PUniRemoteControlEntry::kindNoteOff, "Note Off" },
    { PUniRemoteControlEntry::kindNoteOn, "Note On" },
    { PUniRemoteControlEntry::kindPolyPressure, "Poly Pressure" },
    { PUniRemoteControlEntry::kindController, "Controller" },
    { PUniRemoteControlEntry::kindProgramChange, "Prog. Change" },
    { PUniRemoteControlEntry::kindAftertouch, "Aftertouch" },
    { PUniRemoteControlEntry::kindRpn, "Ctrl-RPN" },
    { PUniRemoteControlEntry::kindNrpn, "Ctrl-NRPN" },
    { PUniRemoteControlEntry::kindJlCooper, "Ctrl-JLCooper" },
    { PUniRemoteControlEntry::kindTextField, "" },
    { PUniRemoteControlEntry::kindMmc, "MMC" },
    { PUniRemoteControlEntry::kindTovrane, "Ctrl-Tovrane" },
};

constexpr KindName mmcNames[] {
    { 1, "Stop" },          { 2, "Play" },        { 3, "Def. Play" },    { 4, "Fast Forward" }, { 5, "Rewind" },
    { 6, "Record Strobe" }, { 7, "Record Exit" }, { 8, "Record Pause" }, { 9, "Pause" },        { 68, "Locate" },
};

// At most limit characters of UTF-8 text, never cutting one in two.
std::string cutToCharacters(const std::string& text, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && characters++ == limit) return text.substr(0, i);
    }
    return text;
}

void assignNumber(CmText& out, long long number) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%lld", number);
    out.assign(buffer);
}

}  // namespace

PUniRemoteControlEntry::PUniRemoteControlEntry(const char* name, std::uint8_t stat, std::uint8_t chan,
                                               std::uint16_t addr, std::int32_t max, std::uint32_t flags)
    : stat(stat), chan(chan), addr(addr), max(max < 0 ? 0 : max), flags(flags), name(name) {
}

PUniRemoteControlEntry::~PUniRemoteControlEntry() {
    changed(2);
    removeDependent(nullptr);
}

bool PUniRemoteControlEntry::setMax(std::int32_t value) {
    if (value < 0) return false;
    max = value;
    return true;
}

void PUniRemoteControlEntry::reset() {
    stat = kindController;
    chan = 0;
    addr = 0;
    max = sevenBitMax;
    flags = receiveFlag;
    name.assign("");
}

bool PUniRemoteControlEntry::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int8_t statByte = 0;
    std::int8_t chanByte = 0;
    std::int32_t readMax = 0;
    if (!archive->readText(name) || !stream->readInt8(statByte) || !stream->readInt8(chanByte) ||
        !stream->readUInt16(addr) || !stream->readInt32(readMax) || !stream->readUInt32(flags))
        return false;
    stat = static_cast<std::uint8_t>(statByte);
    chan = static_cast<std::uint8_t>(chanByte);
    return setMax(readMax);
}

bool PUniRemoteControlEntry::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return archive->writeText(name) && stream->writeInt8(static_cast<std::int8_t>(stat)) &&
           stream->writeInt8(static_cast<std::int8_t>(chan)) && stream->writeUInt16(addr) && stream->writeInt32(max) &&
           stream->writeUInt32(flags);
}

const char* PUniRemoteControlEntry::textOfKind(int stat) {
    for (const KindName& kind : kindNames)
        if (kind.stat == stat) return kind.text;
    return unknownKindText;
}

const char* PUniRemoteControlEntry::mmcCommandText(int command) {
    for (const KindName& mmc : mmcNames)
        if (mmc.stat == command) return mmc.text;
    return nullptr;
}

void PUniRemoteControlEntry::getChannelText(CmText& out) const {
    assignNumber(out, chan + 1);
}

void PUniRemoteControlEntry::getAddressText(CmText& out) const {
    const char* mmc = stat == kindMmc ? mmcCommandText(addr) : nullptr;
    if (mmc) {
        out.assign(mmc);
        return;
    }
    assignNumber(out, addr);
}

void PUniRemoteControlEntry::getMaxText(CmText& out) const {
    assignNumber(out, max);
}

void PUniRemoteControlEntry::getFlagsText(CmText& out) const {
    char letters[] = " , , ";
    if (hasFlag(receiveFlag)) letters[0] = getTranslatedString(&receiveText)[0];
    if (hasFlag(transmitFlag)) letters[2] = getTranslatedString(&transmitText)[0];
    if (hasFlag(relativeFlag)) letters[4] = getTranslatedString(&relativeText)[0];
    out.assign(letters);
}

// Fields may come in any order; one that is missing keeps its default. What no MIDI message can
// carry is not taken: a negative kind or a channel outside the sixteen refuses the entry (and so
// the import), an address or a maximum beyond its kind's range is clamped, a name is cut. A kind
// above 8 bits keeps its low 8 bits, which name no kind the surface sends.
bool PUniRemoteControlEntry::readXml(PUniDescriptionScanner& scanner) {
    reset();
    std::int64_t readAddr = addr;
    std::int64_t readMax = max;
    PUniDescriptionScanner::Token token;
    while (scanner.next(token)) {
        if (!token.end) continue;
        const std::string content = scanner.contentBefore(token);
        const std::int64_t number = PUniDescriptionScanner::readNumber(content);
        if (PUniDescriptionScanner::tagIs(token.text, "name")) {
            name.assign(cutToCharacters(PUniDescriptionScanner::decodeText(content), nameLimit).c_str());
        } else if (PUniDescriptionScanner::tagIs(token.text, "stat")) {
            if (number < 0) return refuse(scanner, "its kind " + std::to_string(number) + " is below 0");
            stat = static_cast<std::uint8_t>(number);
        } else if (PUniDescriptionScanner::tagIs(token.text, "chan")) {
            if (number < 0 || number >= channelCount)
                return refuse(scanner, "its channel " + std::to_string(number) + " is not one of 0 to " +
                                           std::to_string(channelCount - 1));
            chan = static_cast<std::uint8_t>(number);
        } else if (PUniDescriptionScanner::tagIs(token.text, "addr")) {
            if (number < 0) return refuse(scanner, "its address " + std::to_string(number) + " is below 0");
            readAddr = number;
        } else if (PUniDescriptionScanner::tagIs(token.text, "max")) {
            if (number < 0) return refuse(scanner, "its maximum " + std::to_string(number) + " is below 0");
            readMax = number;
        } else if (PUniDescriptionScanner::tagIs(token.text, "flags")) {
            flags = static_cast<std::uint32_t>(number);
        } else if (PUniDescriptionScanner::tagIs(token.text, "ctrl")) {
            addr = static_cast<std::uint16_t>(std::min<std::int64_t>(readAddr, addressLimit(stat)));
            max = static_cast<std::int32_t>(std::min<std::int64_t>(readMax, maximumLimit(stat)));
            return true;
        }
    }
    return refuse(scanner, "the file ends inside it");
}

bool PUniRemoteControlEntry::refuse(PUniDescriptionScanner& scanner, const std::string& why) const {
    scanner.refuse((name.isEmpty() ? std::string("unnamed") : "\"" + std::string(name.getChars()) + "\"") + ", " + why);
    return false;
}

// Channel messages carry 7-bit addresses; parameter numbers are 14 bits; the other kinds (text
// cells, MMC commands, the surfaces' own schemes) number their fields in 16 bits.
std::int64_t PUniRemoteControlEntry::addressLimit(int stat) {
    if (stat >= kindNoteOff) return plainAddressLimit;
    if (stat == kindRpn || stat == kindNrpn) return parameterAddressLimit;
    return 0xFFFF;
}

// No MIDI value is wider than 14 bits; a text cell's or a scheme's maximum is its own.
std::int64_t PUniRemoteControlEntry::maximumLimit(int stat) {
    if (stat >= kindNoteOff || stat == kindRpn || stat == kindNrpn) return fourteenBitMax;
    return std::numeric_limits<std::int32_t>::max();
}

void PUniRemoteControlEntry::writeXml(std::string& out) const {
    out += "<ctrl><name>" + PUniDescriptionScanner::encodeText(name.getChars()) + "</name>";
    out += "<stat>" + std::to_string(stat) + "</stat><chan>" + std::to_string(chan) + "</chan>";
    out += "<addr>" + std::to_string(addr) + "</addr><max>" + std::to_string(max) + "</max>";
    out += "<flags>" + std::to_string(static_cast<std::int32_t>(flags)) + "</flags></ctrl>";
    out += PUniDescriptionScanner::lineEnd;
}
