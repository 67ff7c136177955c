#include "remote/PUniDescription.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "remote/PUniDescriptionScanner.h"
#include "remote/PUniRemoteBank.h"

TARVEX_DEFINE_CLASS(PUniDescription, CmObject, 0)

bool PUniDescription::readFrom(FArchive* archive) {
    return archive->getStream()->readInt32(layer);
}

bool PUniDescription::writeTo(FArchive* archive) const {
    return archive->getStream()->writeInt32(layer);
}

void PUniDescription::getFlagsText(CmText& out) const {
    out.assign("");
}

void PUniDescription::writeXml(const PUniRemoteBank&, std::string&) const {
}

void PUniDescription::writeLayerXml(const PUniRemoteBank& bank, std::string& out) const {
    const char* layerName = layer >= 0 ? bank.layerName(layer) : nullptr;
    if (layerName) out += "<layer>" + PUniDescriptionScanner::encodeText(layerName) + "</layer>";
}
