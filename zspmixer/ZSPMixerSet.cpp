#include "zspmixer/ZSPMixerSet.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(ZSPMixerSet, PMixerSet, 0)

ZSPMixerSet::ZSPMixerSet() : ZSPMixerSet(defaultName) {
}

ZSPMixerSet::ZSPMixerSet(const char* name) : PMixerSet(name) {
    for (const FolderShape& shape : folderShapes) addFolder(shape.channels, shape.name);
}
