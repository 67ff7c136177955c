#include "audiofile/AudioRegionList.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(AudioRegionList, CmObject, 0)

const AudioRegionList::Entry* AudioRegionList::at(int index) const {
    if (index < 0 || index >= getCount()) return nullptr;
    return &entries[static_cast<std::size_t>(index)];
}
