#include "audio/editors/PClipToXMLFilter.h"

#include "audio/PAudioClip.h"
#include "audio/editors/PRegionToXMLFilter.h"
#include "audio/editors/PRegionXMLWriter.h"
#include "audio/editors/PSelectionToXMLFilter.h"
#include "audio/editors/PTransferToXMLFilter.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "gui/dragdrop/UConverter.h"
#include "gui/dragdrop/UTextFilter.h"

TARVEX_DEFINE_CLASS(PClipToXMLFilter, UFileFilter, 0)

namespace {

// Region clips before clips: the converter takes the first filter that accepts an object.
bool addRegionXMLFilters() {
    UConverter* converter = UConverter::getCurrent();
    if (!converter) return true;
    converter->addFileFilter(new PSelectionToXMLFilter);
    converter->addFileFilter(new PRegionToXMLFilter);
    converter->addFileFilter(new PTransferToXMLFilter);
    converter->addFileFilter(new PClipToXMLFilter);
    return true;
}

const FInitializer regionXMLFiltersStart(&addRegionXMLFilters, "PSelectionToXMLFilter", "UConverter");

}  // namespace

PClipToXMLFilter::PClipToXMLFilter() : UFileFilter(nullptr, "PAudioClip", &UTextFilter::getTextFileType()) {
}

bool PClipToXMLFilter::write(const CmObject* object) {
    if (!object || !object->isKindOf("PAudioClip")) return false;
    auto* clip = const_cast<PAudioClip*>(static_cast<const PAudioClip*>(object));
    PRegionXMLWriter writer;
    writer.writeRegion(clip, 0, clip->getFrameCount());
    return writer.finish(getStream());
}
