#include "audio/PAudioClipPreview.h"

#include "audio/PAudioClip.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "zspmixer/ZSPDeck.h"
#include "zspmixer/ZSPPreviewer.h"

namespace {

const FInitializer previewHook(&PAudioClipPreview::startUp, PAudioClipPreview::startUpHookName,
                               ZSPDeck::startUpHookName);
const FTerminator previewEnd(&PAudioClipPreview::shutDown, PAudioClipPreview::startUpHookName);

}  // namespace

AudioCluster* PAudioClipPreview::clusterOf(CmObject* medium) {
    if (medium == nullptr || !medium->isKindOf("PAudioClip")) return nullptr;
    return static_cast<PAudioClip*>(medium)->getAudioCluster();
}

bool PAudioClipPreview::startUp() {
    ZSPPreviewer::setClusterLookup(&PAudioClipPreview::clusterOf);
    return true;
}

bool PAudioClipPreview::shutDown() {
    ZSPPreviewer::setClusterLookup(nullptr);
    return true;
}
