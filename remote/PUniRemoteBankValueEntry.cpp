#include "remote/PUniRemoteBankValueEntry.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "remote/PUniDescriptionScanner.h"
#include "remote/PUniRemoteBank.h"

TARVEX_DEFINE_CLASS(PUniRemoteBankValueEntry, PUniDescription, 0)

UTranslationRecord PUniRemoteBankValueEntry::pushButtonText { "Push Button" };
UTranslationRecord PUniRemoteBankValueEntry::toggleText { "Toggle" };
UTranslationRecord PUniRemoteBankValueEntry::notAutomatedText { "Not Automated" };

bool PUniRemoteBankValueEntry::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    return PUniDescription::readFrom(archive) && stream->readInt32(record.tag) && stream->readInt32(record.device) &&
           stream->readInt32(record.chan) && stream->readUInt32(record.flags);
}

bool PUniRemoteBankValueEntry::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    return PUniDescription::writeTo(archive) && stream->writeInt32(record.tag) && stream->writeInt32(record.device) &&
           stream->writeInt32(record.chan) && stream->writeUInt32(record.flags);
}

void PUniRemoteBankValueEntry::getFlagsText(CmText& out) const {
    char letters[] = " , , ";
    if (hasFlag(pushButtonFlag)) letters[0] = getTranslatedString(&pushButtonText)[0];
    if (hasFlag(toggleFlag)) letters[2] = getTranslatedString(&toggleText)[0];
    if (hasFlag(notAutomatedFlag)) letters[4] = getTranslatedString(&notAutomatedText)[0];
    out.assign(letters);
}

void PUniRemoteBankValueEntry::writeXml(const PUniRemoteBank& bank, std::string& out) const {
    out += "<value>";
    writeLayerXml(bank, out);
    const char* device = bank.deviceName(record.device);
    out += "<device>" + (device ? PUniDescriptionScanner::encodeText(device) : std::to_string(record.device)) +
           "</device>";
    out += "<chan>" + std::to_string(record.chan) + "</chan><tag>" + std::to_string(record.tag) + "</tag>";
    out += "<flags>" + std::to_string(static_cast<std::int32_t>(record.flags)) + "</flags></value>";
    out += PUniDescriptionScanner::lineEnd;
}
