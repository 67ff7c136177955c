#include "convert/PAES31Filter.h"

#include "collect/FClass.h"
#include "collect/FStream.h"
#include "collect/UTranslationRecord.h"
#include "convert/PInterchangeRoot.h"
#include "engine/MRoot.h"
#include "gui/windows/UProgressDialogClient.h"
#include "project/PProjectInteraction.h"
#include "storage/AdlWriter.h"

TARVEX_DEFINE_CLASS(PAES31Filter, UFileFilter, 0)

namespace {

const FFileType& aes31Type() {
    static const FFileType type(PAES31Filter::fileDescription, PAES31Filter::fileCode, PAES31Filter::fileExtension);
    return type;
}

}  // namespace

PAES31Filter::PAES31Filter(int) : UFileFilter(nullptr, "MRoot", &aes31Type()) {
}

// Any project root: a root of a class derived from MRoot is a project too.
bool PAES31Filter::accepts(const CmObject* object) const {
    return object && object->isKindOf("MRoot");
}

bool PAES31Filter::write(const CmObject* object) {
    FStream* output = getStream();
    if (!accepts(object) || !output || !output->isKindOf("FFileStream")) return false;
    // The accessor reads the project; it changes nothing but the ids it gives sources without one.
    PInterchangeRoot project(const_cast<MRoot*>(static_cast<const MRoot*>(object)));
    UProgressDialogClient progress(getTranslatedString(&AdlWriter::progressTitle), AdlWriter::progressDialogFlags);
    std::int32_t answer = AdlWriter::failed;
    {
        AdlWriter writer(output);
        writer.setProgress(&progress);
        writer.setAlert(&PAES31Filter::showAlert);
        answer = writer.write(&project);
    }
    project.release();
    return answer == AdlWriter::succeeded;
}

void PAES31Filter::tellExportFailed(const CmText& text) {
    showAlert(text.getChars());
}

void PAES31Filter::showAlert(const char* text) {
    PProjectInteraction::alert(text);
}
