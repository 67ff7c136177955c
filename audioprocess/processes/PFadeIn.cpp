#include "audioprocess/processes/PFadeIn.h"

#include "audio/editors/fades/PFadeEditView.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(PFadeIn, PFadeProcess, 0)

namespace {

UTranslationRecord fadeInName { PFadeIn::componentName };

const FInitializer fadeInHook(&PFadeIn::startUp, PFadeIn::hookName);

CmObject* makeFadeIn(CmObject*) {
    return new PFadeIn;
}

}  // namespace

PFadeIn::PFadeIn() {
    setName(getTranslatedString(&fadeInName));
    loadCurve();
}

bool PFadeIn::startUp() {
    return registerKind(componentName, &makeFadeIn, makeDefaultCurve(0.0, 50.0, 100.0));
}

int PFadeIn::getViewKind() const {
    return PFadeEditView::fadeInKind;
}

UView* PFadeIn::createView(int) {
    return makeCurveView();
}
