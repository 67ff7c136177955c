#include "audioprocess/processes/PSkelvorithPitchView.h"

#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PSkelvorithPitchProcess.h"
#include "audioprocess/processes/PSkelvorithPitchView1.h"
#include "audioprocess/processes/PSkelvorithPitchView2.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(MyMultiPane, UMultiPane, 0)
TARVEX_DEFINE_CLASS(PSkelvorithPitchView, UView, 0)

namespace {

UTranslationRecord pitchViewTitle { "Pitch Shift" };

}  // namespace

MyMultiPane::MyMultiPane(const URect& frame, PSkelvorithPitchProcess* owner) : UMultiPane(frame, false), owner(owner) {
}

void MyMultiPane::selectPane(int index) {
    PAudioRunState::passRestart = true;
    UMultiPane::selectPane(index);
    if (owner) owner->setPage(index);
}

PSkelvorithPitchView::PSkelvorithPitchView() : UView(URect(0, 0, width, height), getTranslatedString(&pitchViewTitle)) {
}

PSkelvorithPitchView::PSkelvorithPitchView(PSkelvorithPitchProcess* process, MInterpolator* curve)
    : UView(URect(0, 0, width, height), getTranslatedString(&pitchViewTitle)) {
    const int page = process->getPage();
    pane = new MyMultiPane(URect(0, 0, width, height), process);
    transposePage = new PSkelvorithPitchView1(process);
    pane->addSubview(transposePage);
    envelopePage = new PSkelvorithPitchView2(process, curve);
    pane->addSubview(envelopePage);
    addSubview(pane);
    // The tabs' frame lies around the pages: wide enough for the widest page whole.
    pane->sizeToFitSubviews(0, -1);
    const URect& fitted = pane->getFrame();
    setFrame(URect(0, 0, std::max(width, fitted.right), std::max(height, fitted.bottom)), false);
    pane->selectPane(page != 0 && pane->getPaneCount() > 1 ? 1 : 0);
}

int PSkelvorithPitchView::handleMessage(FMessage* message) {
    if (pane && pane->getCurrent() >= 0) {
        if (UView* shown = pane->getPane(pane->getCurrent())) return shown->handleMessage(message);
    }
    return UView::handleMessage(message);
}
