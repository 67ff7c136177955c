#include "audioprocess/processes/PFadeOut.h"

#include "audio/editors/fades/PFadeEditView.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(PFadeOut, PFadeProcess, 0)

namespace {

UTranslationRecord fadeOutName { PFadeOut::componentName };

const FInitializer fadeOutHook(&PFadeOut::startUp, PFadeOut::hookName);

CmObject* makeFadeOut(CmObject*) {
    return new PFadeOut;
}

}  // namespace

PFadeOut::PFadeOut() {
    setName(getTranslatedString(&fadeOutName));
    loadCurve();
}

bool PFadeOut::startUp() {
    return registerKind(componentName, &makeFadeOut, makeDefaultCurve(100.0, 50.0, 0.0));
}

int PFadeOut::getViewKind() const {
    return PFadeEditView::fadeOutKind;
}

UView* PFadeOut::createView(int) {
    return makeCurveView();
}
