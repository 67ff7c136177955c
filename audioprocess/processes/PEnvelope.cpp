#include "audioprocess/processes/PEnvelope.h"

#include "audio/editors/fades/PFadeEditView.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(PEnvelope, PFadeProcess, 0)

namespace {

UTranslationRecord envelopeName { PEnvelope::componentName };

const FInitializer envelopeHook(&PEnvelope::startUp, PEnvelope::hookName);

CmObject* makeEnvelope(CmObject*) {
    return new PEnvelope;
}

}  // namespace

PEnvelope::PEnvelope() {
    setName(getTranslatedString(&envelopeName));
    loadCurve();
}

bool PEnvelope::startUp() {
    return registerKind(componentName, &makeEnvelope, makeDefaultCurve(50.0, 50.0, 50.0));
}

int PEnvelope::getViewKind() const {
    return PFadeEditView::envelopeKind;
}

UView* PEnvelope::createView(int) {
    return makeCurveView();
}
