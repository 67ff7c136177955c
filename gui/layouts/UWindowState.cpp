#include "gui/layouts/UWindowState.h"

#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "gui/layouts/UWindowFactory.h"
#include "gui/layouts/UWindowManager.h"

TARVEX_DEFINE_CLASS(UWindowState, FShared, 0)

UWindowState::UWindowState(const UWindowState& other)
    : FShared(other), name(other.name), state(other.state), formatVersion(other.formatVersion) {
}

bool UWindowState::capture(UWindow* window, CmObject* owner) {
    UWindowFactory* factory = UWindowManager::getInstance()->findFactoryByName(name.getChars());
    if (!factory) return false;
    const bool saved = factory->saveWindow(window, &state, owner);
    state.shrinkToLength();
    return saved;
}

UWindow* UWindowState::restore(CmObject* owner) {
    UWindowFactory* factory = UWindowManager::getInstance()->findFactoryByName(name.getChars());
    if (!factory) return nullptr;
    state.rewind();
    return factory->restoreWindow(&state, owner);
}

bool UWindowState::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t count = 0;
    if (!name.readFromArchive(archive) || !stream->readInt32(count)) return false;
    if (count < 0 || count > maxStateSize || count > stream->remaining()) return false;
    state.reserve(0);
    if (!stream->copyTo(&state, count)) return false;
    state.shrinkToLength();
    state.rewind();
    return true;
}

bool UWindowState::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    const int length = state.getLength();
    return name.writeToArchive(archive) && stream->writeInt32(length) &&
           (length == 0 || stream->writeBytes(state.getData(), length));
}
