#include "audio/editors/PRegionToXMLFilter.h"

#include "audio/PRegionClip.h"
#include "audio/editors/PRegionXMLWriter.h"
#include "collect/FClass.h"
#include "gui/dragdrop/UTextFilter.h"

TARVEX_DEFINE_CLASS(PRegionToXMLFilter, UFileFilter, 0)

PRegionToXMLFilter::PRegionToXMLFilter() : UFileFilter(nullptr, "PRegionClip", &UTextFilter::getTextFileType()) {
}

bool PRegionToXMLFilter::write(const CmObject* object) {
    if (!object || !object->isKindOf("PRegionClip")) return false;
    const auto* region = static_cast<const PRegionClip*>(object);
    if (!region->getClip()) return false;
    PRegionXMLWriter writer;
    writer.writeRegion(region->getClip(), region->getStart(), region->getLength());
    return writer.finish(getStream());
}
