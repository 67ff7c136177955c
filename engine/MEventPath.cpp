#include "engine/MEventPath.h"

#include "collect/FArchive.h"
#include "collect/FSharedHolder.h"
#include "collect/FStream.h"
#include "engine/MAccessor.h"
#include "engine/MDataNode.h"
#include "engine/MEvent.h"
#include "engine/MEventList.h"
#include "engine/MListNode.h"

#include <algorithm>

namespace {

// The index of the event in the node's list, counting every element.
int indexIn(MDataNode* node, const MEvent* event) {
    FSharedHolder<MAccessor> accessor(node->createAccessor(MAccessor::readMode));
    return accessor ? accessor->indexOf(event) : -1;
}

}  // namespace

bool MEventPath::buildFromNode(MDataNode* node, const MEvent* event) {
    std::int16_t reversed[maximumDepth] {};
    int depth = 0;
    while (node && event) {
        if (depth == maximumDepth) return false;
        reversed[depth++] = static_cast<std::int16_t>(indexIn(node, event));
        event = node->getFirstReferrer();
        if (!event) break;
        node = event->getParent();
        if (!node) break;
    }
    count = static_cast<std::int16_t>(depth);
    std::reverse_copy(reversed, reversed + depth, indices);
    return true;
}

void MEventPath::pop() {
    if (count > 0) --count;
}

MEvent* MEventPath::resolve(MEvent* root) const {
    MEvent* event = root;
    for (int level = 0; level < count && event; ++level) {
        FSharedHolder<MAccessor> accessor(event->createAccessor(MAccessor::readMode));
        if (!accessor) return nullptr;
        accessor->setFilter(nullptr);
        event = accessor->at(indices[level]);
    }
    return event;
}

bool MEventPath::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int16_t stored = 0;
    if (!stream->readInt16(stored) || stored < 0 || stored > maximumDepth) return false;
    std::int16_t read[maximumDepth] {};
    for (int level = 0; level < stored; ++level)
        if (!stream->readInt16(read[level])) return false;
    std::copy(read, read + stored, indices);
    count = stored;
    return true;
}

bool MEventPath::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    if (!stream->writeInt16(count)) return false;
    for (int level = 0; level < count; ++level)
        if (!stream->writeInt16(indices[level])) return false;
    return true;
}
