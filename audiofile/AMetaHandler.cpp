#include "audiofile/AMetaHandler.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(AMetaHandler, CmObject, 0)

AMetaHandler::AMetaHandler(const FFileType* type, Factory factory, Probe probe, std::uint32_t flags)
    : flags(flags), factory(factory), probe(probe) {
    if (type) fileType = *type;
}
