#include "audio/editors/PClipToXMLFilter.h"

#include "audio/PAudioClip.h"
#include "audio/editors/PRegionXMLWriter.h"
#include "collect/FClass.h"
#include "gui/dragdrop/UTextFilter.h"

TARVEX_DEFINE_CLASS(PClipToXMLFilter, UFileFilter, 0)

PClipToXMLFilter::PClipToXMLFilter() : UFileFilter(nullptr, "PAudioClip", &UTextFilter::getTextFileType()) {
}

bool PClipToXMLFilter::write(const CmObject* object) {
    if (!object || !object->isKindOf("PAudioClip")) return false;
    auto* clip = const_cast<PAudioClip*>(static_cast<const PAudioClip*>(object));
    PRegionXMLWriter writer;
    writer.writeRegion(clip, 0, clip->getFrameCount());
    return writer.finish(getStream());
}
