#include "audio/MAudioTrackCreator.h"

#include "audio/MAudioEditMethods.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "collect/FInitializer.h"
#include "devices/PDevice.h"
#include "devices/PDeviceLink.h"
#include "devices/PStudio.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "engine/MTrackKindRegistry.h"
#include "program/PComponentRegistry.h"
#include "transport/TTimeDomain.h"

namespace {

const FInitializer trackTypeHook(&MAudioTrackCreator::registerTrackType, MAudioTrackCreator::hookName);

}  // namespace

MAudioTrackCreator& MAudioTrackCreator::get() {
    static MAudioTrackCreator creator;
    return creator;
}

bool MAudioTrackCreator::registerTrackType() {
    if (PComponentRegistry* registry = PComponentRegistry::get())
        registry->registerComponent(PComponentRegistry::trackTypes, typeName, maximumInstances, &createAudioTrack);
    MTrackKindRegistry::registerFactory(&get());
    return true;
}

CmObject* MAudioTrackCreator::createAudioTrack(CmObject* argument) {
    MRoot* root = argument && argument->isKindOf("MRoot") ? static_cast<MRoot*>(argument) : nullptr;
    const PStudio* studio = PStudio::get();
    const PDevice* device = studio ? studio->findDeviceByClass(audioDeviceClass) : nullptr;
    if (!device) return nullptr;
    PDeviceLink link;
    link.kind = PDeviceLink::kindDeviceNumber;
    link.name = device->getNameText();
    link.number = 1;
    return new MAudioTrackFolder(root, link, MAudioTrackEvent::audioName());
}

bool MAudioTrackCreator::accepts(CmObject* templateObject, MRoot*) {
    return MAudioEditMethods::trackKind().accepts(templateObject);
}

MEvent* MAudioTrackCreator::create(CmObject* templateObject, MRoot* root) {
    auto* folder = static_cast<MAudioTrackFolder*>(createAudioTrack(root));
    if (!folder || !templateObject) return folder;
    if (templateObject->isKindOf("PAudioClip") &&
        MAudioEditMethods::rexSlicesOf(static_cast<PAudioClip*>(templateObject))) {
        folder->setTimeDomain(
            TTimeDomain(root ? root->getTempoTrack() : nullptr, root ? root->getSignatureTrack() : nullptr));
        return folder;
    }
    if (!templateObject->isKindOf("MEvent")) return folder;
    const MListNode* parent = static_cast<MEvent*>(templateObject)->getParent();
    if (parent) folder->setTimeDomain(parent->getTimeDomain());
    return folder;
}
