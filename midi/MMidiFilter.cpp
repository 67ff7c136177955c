#include "midi/MMidiFilter.h"

#include "collect/FClass.h"
#include "collect/FStream.h"
#include "engine/MRoot.h"
#include "gui/application/UController.h"
#include "midi/MidiFileExportWriter.h"
#include "midi/MidiFileImportReader.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

TARVEX_DEFINE_CLASS(MMidiFilter, UFileFilter, 0)

namespace {

// The busy cursor while a file is transferred.
class BusyCursor {
public:
    BusyCursor() : controller(UController::get()) {
        if (controller) controller->showBusyCursor(true);
    }
    ~BusyCursor() {
        if (controller) controller->showBusyCursor(false);
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    UController* controller { nullptr };
};

}  // namespace

const FFileType& MMidiFilter::midiFileType() {
    static const FFileType type(fileDescription, fileCode, fileExtension, fileExtension, mimeType);
    return type;
}

MMidiFilter::MMidiFilter() : UFileFilter(nullptr, "MRoot", &midiFileType()) {
}

bool MMidiFilter::accepts(const CmObject* object) const {
    return object && object->isKindOf("MRoot");
}

bool MMidiFilter::read(CmObject* object) {
    aborted = false;
    refusal = MidiFileRefusal::none;
    damaged = false;
    if (!accepts(object) || !getStream()) return false;
    const BusyCursor busy;
    MidiFileImportReader reader(getStream(), static_cast<MRoot*>(object), (options & mergeOption) != 0);
    reader.setProgress(progress);
    const bool imported = reader.import();
    aborted = reader.wasAborted();
    if (!aborted) refusal = reader.getRefusal();
    damaged = imported && reader.foundDamage();
    return imported;
}

bool MMidiFilter::write(const CmObject* object) {
    if (!accepts(object) || !getStream()) return false;
    const BusyCursor busy;
    MidiFileExportWriter writer(getStream(), const_cast<MRoot*>(static_cast<const MRoot*>(object)));
    return writer.write();
}

bool MMidiFilter::exportToPath(const CmObject* object, FNPath* path) {
    FNFileSystem* files = FNFileSystem::getCurrentNative();
    FFileStream* file = files && path ? files->createReplacement(path) : nullptr;
    if (!file) return false;
    setStream(file);
    const bool written = write(object);
    setStream(nullptr);
    if (!written) {
        files->discardReplacement(file);
        return false;
    }
    return files->commitReplacement(file, path);
}
