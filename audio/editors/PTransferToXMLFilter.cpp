#include "audio/editors/PTransferToXMLFilter.h"

#include "audio/MAudioEvent.h"
#include "audio/PAudioClip.h"
#include "audio/PRegionClip.h"
#include "audio/editors/PRegionXMLWriter.h"
#include "collect/FClass.h"
#include "engine/MDataNode.h"
#include "engine/MTransferMatrix.h"
#include "engine/MTransferTrack.h"
#include "gui/dragdrop/UTextFilter.h"

#include <cstdint>

TARVEX_DEFINE_CLASS(PTransferToXMLFilter, UFileFilter, 0)

PTransferToXMLFilter::PTransferToXMLFilter()
    : UFileFilter(nullptr, "MTransferMatrix", &UTextFilter::getTextFileType()) {
}

bool PTransferToXMLFilter::writeClipObject(PRegionXMLWriter& writer, const CmObject* object) {
    if (!object) return false;
    if (object->isKindOf("PAudioClip")) {
        auto* clip = const_cast<PAudioClip*>(static_cast<const PAudioClip*>(object));
        return writer.writeRegion(clip, 0, clip->getFrameCount());
    }
    if (object->isKindOf("PRegionClip")) {
        const auto* region = static_cast<const PRegionClip*>(object);
        return region->getClip() && writer.writeRegion(region->getClip(), region->getStart(), region->getLength());
    }
    return false;
}

MEvent* PTransferToXMLFilter::audioEventOf(MEvent* event) {
    if (!event) return nullptr;
    if (event->isKindOf("MAudioPartEvent")) {
        MDataNode* part = event->getNode();
        event = part && part->getEventCount() > 0 ? part->getEventAt(0) : nullptr;
    }
    return event && event->isKindOf("MAudioEvent") ? event : nullptr;
}

bool PTransferToXMLFilter::write(const CmObject* object) {
    if (!object || !object->isKindOf("MTransferMatrix")) return false;
    const auto* matrix = static_cast<const MTransferMatrix*>(object);
    PRegionXMLWriter writer;
    for (const MTransferMatrix::Entry& entry : matrix->getEntries()) writeClipObject(writer, entry.object);
    for (int index = 0; index < matrix->getTrackCount(); ++index) {
        const MTransferTrack* track = matrix->getTrackAt(index);
        if (!track) continue;
        for (MEvent* event : track->getEvents()) {
            auto* audio = static_cast<MAudioEvent*>(audioEventOf(event));
            if (!audio || !audio->getClip()) continue;
            writer.writeRegion(audio->getClip(), static_cast<std::int64_t>(audio->getOffset()),
                               static_cast<std::int64_t>(audio->getLength()));
        }
    }
    return writer.finish(getStream());
}
