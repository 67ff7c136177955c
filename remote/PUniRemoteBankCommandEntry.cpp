#include "remote/PUniRemoteBankCommandEntry.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "remote/PUniDescriptionScanner.h"
#include "remote/PUniRemoteBankValueEntry.h"

TARVEX_DEFINE_CLASS(PUniRemoteBankCommandEntry, PUniDescription, 0)

bool PUniRemoteBankCommandEntry::readFrom(FArchive* archive) {
    return PUniDescription::readFrom(archive) && archive->readText(category) && archive->readText(action) &&
           archive->getStream()->readUInt32(flags);
}

bool PUniRemoteBankCommandEntry::writeTo(FArchive* archive) const {
    return PUniDescription::writeTo(archive) && archive->writeText(category) && archive->writeText(action) &&
           archive->getStream()->writeUInt32(flags);
}

void PUniRemoteBankCommandEntry::getFlagsText(CmText& out) const {
    const char letter[] = { hasFlag(pushButtonFlag) ? getTranslatedString(&PUniRemoteBankValueEntry::pushButtonText)[0]
                                                    : ' ',
                            '\0' };
    out.assign(letter);
}

void PUniRemoteBankCommandEntry::writeXml(const PUniRemoteBank& bank, std::string& out) const {
    out += "<command>";
    writeLayerXml(bank, out);
    out += "<category>" + PUniDescriptionScanner::encodeText(category.getChars()) + "</category>";
    out += "<action>" + PUniDescriptionScanner::encodeText(action.getChars()) + "</action>";
    out += "<flags>" + std::to_string(static_cast<std::int32_t>(flags)) + "</flags></command>";
    out += PUniDescriptionScanner::lineEnd;
}
