#include "fuzz/FuzzNode.h"

#include "collect/CmText.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/GModel.h"

#include <vector>

TARVEX_DEFINE_CLASS(FuzzNode, FShared, 1)

bool FuzzNode::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    CmText label;
    if (archive->getVersion() > 1 || !stream->readInt16(flags) || !archive->readText(label)) return false;
    FArchive::discardRead(archive->readObject(nullptr, flags & sharedChild));
    if (flags & expectedChild) FArchive::discardRead(archive->readSharedObject("FShared"));
    if (flags & embeddedModel) {
        GModel embedded;
        if (!archive->readContents(&embedded)) return false;
    }
    std::int32_t count = 0;
    if (!stream->readInt32(count) || count < 0 || count > stream->remaining() / 4) return false;
    std::vector<std::int32_t> values(static_cast<std::size_t>(count));
    return stream->readInt32s(values.data(), count);
}

bool FuzzNode::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    bool written = stream->writeInt16(flags) && archive->writeText(CmText("node"));
    written = written && archive->writeObject(child, flags & sharedChild);
    if (flags & expectedChild) written = written && archive->writeSharedObject(child);
    if (flags & embeddedModel) {
        GModel embedded("embedded");
        written = written && archive->writeContents(&embedded);
    }
    const std::int32_t values[] = { 1, -2, 3 };
    return written && stream->writeInt32(3) && stream->writeInt32s(values, 3);
}
