#include "timeedit/MTimeEditor.h"

#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "engine/MEditContext.h"
#include "engine/MEvent.h"
#include "engine/MProject.h"
#include "engine/MRoot.h"
#include "graphed/GApplication.h"
#include "graphed/GSelection.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "timeedit/MTimeView.h"
#include "timeedit/PEventInfoView.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleMenu.h"
#include "timeedit/PTimeScaleView.h"
#include "transport/TGTransport.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"

#include <limits>

TARVEX_DEFINE_CLASS(MTimeEditor, PTimeEditor, 0)

MTimeEditor::MTimeEditor() : MTimeEditor(URect(0, 0, 600, 400), 0, nullptr) {
}

MTimeEditor::MTimeEditor(const URect& frame, std::uint32_t style, MEditContext* context) : PTimeEditor(frame, style) {
    if (context) {
        setModel(context);
        if (getTimeScale() && modelRoot && modelRoot->getSampleRate() > 0.0f)
            getTimeScale()->setMinZoomFloor(1.0 / (samplesPerPixelFloor * modelRoot->getSampleRate()));
    } else {
        FSharedHolder<MEditContext> empty(new MEditContext);
        setModel(empty.get());
    }
    if (TGTransport* transport = TGTransport::get()) transport->addDependent(this);
}

MTimeEditor::~MTimeEditor() {
    // The info line goes with the window's views, after this part of the window.
    if (auto* info = dynamic_cast<PEventInfoView*>(infoView)) info->forgetEditor();
    bindModel(false);
    setModel(nullptr);
    soloValue.reset();
    for (int index = 0; index < getViewCount(); ++index)
        PRangeSelection::removeListener(rangeSelectionOf(getViewAt(index)), this);
    if (TGTransport* transport = TGTransport::get()) transport->removeDependent(this);
}

PRangeSelection* MTimeEditor::rangeSelectionOf(GViewer* view) {
    GSelection* selection = view ? view->getSelection() : nullptr;
    return selection && selection->isKindOf("PRangeSelection") ? static_cast<PRangeSelection*>(selection) : nullptr;
}

void MTimeEditor::addView(GViewer* view) {
    bool known = false;
    for (int index = 0; index < getViewCount() && !known; ++index) known = getViewAt(index) == view;
    PTimeEditor::addView(view);
    if (!known) PRangeSelection::addListener(rangeSelectionOf(view), this);
}

void MTimeEditor::removeView(GViewer* view) {
    PRangeSelection::removeListener(rangeSelectionOf(view), this);
    PTimeEditor::removeView(view);
}

MRoot* MTimeEditor::getModelRoot() const {
    return modelRoot;
}

bool MTimeEditor::playFocusIsIn(const MRoot* root) {
    const MProject* projects = MProject::get();
    const auto* holder = projects ? dynamic_cast<const MTimeEditor*>(projects->getPlayFocusHolder()) : nullptr;
    return root && holder && holder->getModelRoot() == root;
}

bool MTimeEditor::setModel(MEditContext* context) {
    if (context == model.get()) return true;
    if (model) model->removeDependent(this);
    if (modelRoot) {
        modelRoot->removeDependent(this);
        modelRoot->release();
        modelRoot = nullptr;
    }
    if (context) context->retain();
    model.reset(context);
    if (!context) return true;
    context->addDependent(this);
    if ((modelRoot = context->getRoot())) {
        modelRoot->retain();
        modelRoot->addDependent(this);
    }
    recordedOffset = eventOffset();
    return true;
}

double MTimeEditor::eventOffset() const {
    MEvent* event = model ? model->getEvent() : nullptr;
    return event ? event->getOffset() : 0.0;
}

UValue* MTimeEditor::getSoloValue() {
    if (!soloValue) {
        soloValue.reset(new UValue);
        soloValue->setClient(this, soloTag);
    }
    return soloValue.get();
}

bool MTimeEditor::getSelectionTimeRange(TTime& start, TTime& end) {
    double earliest = std::numeric_limits<double>::max();
    double latest = 0.0;
    for (int index = 0; index < getViewCount(); ++index) {
        GViewer* viewer = getViewAt(index);
        if (!viewer->isKindOf("MTimeView") || !viewer->getSelection()) continue;
        TTime from;
        TTime to;
        if (!static_cast<MTimeView*>(viewer)->getSelectionTimes(viewer->getSelection(), from, to)) continue;
        earliest = std::min(earliest, from.getValueIn(TTimeDomain()));
        latest = std::max(latest, to.getValueIn(TTimeDomain()));
    }
    if (!(earliest < latest)) return false;
    start.assign(TTime(TTimeDomain(), earliest));
    end.assign(TTime(TTimeDomain(), latest));
    return true;
}

GActionProcessorBase* MTimeEditor::getActionProcessor() const {
    if (modelRoot) return modelRoot->getActionProcessor();
    return PTimeEditor::getActionProcessor();
}

bool MTimeEditor::makeDisplayDomain(TTimeDomain& out, std::int32_t format) {
    PTimeEditor::makeDisplayDomain(out, format);
    if (out.isMusical() && modelRoot &&
        (out.getTempoTrack() != modelRoot->getTempoTrack() ||
         out.getSignatureTrack() != modelRoot->getSignatureTrack()))
        out.setMusical(modelRoot->getTempoTrack(), modelRoot->getSignatureTrack());
    return true;
}

bool MTimeEditor::followPosition(const TTime& time) {
    MProject* projects = MProject::get();
    const bool activeRoot = projects && projects->getActiveRoot() == modelRoot;
    if (!isOwnTime() && !activeRoot) return true;
    return PTimeEditor::followPosition(time);
}

PTimeScaleView* MTimeEditor::ruler() const {
    UView* view = getTimeRuler();
    return view && view->isKindOf("PTimeScaleView") ? static_cast<PTimeScaleView*>(view) : nullptr;
}

bool MTimeEditor::createTimeScale(const URect& contentRect) {
    const bool hadRuler = getTimeRuler() != nullptr;
    PTimeEditor::createTimeScale(contentRect);
    if (hadRuler) return true;
    const int width = contentRect.getWidth();
    const std::uint32_t mode = isOwnTime() ? PTimeScaleView::inactiveMode : PTimeScaleView::activeMode;
    TTempoTrack* tempo = modelRoot ? modelRoot->getTempoTrack() : nullptr;
    TSignatureTrack* signature = modelRoot ? modelRoot->getSignatureTrack() : nullptr;
    if (modelRoot && getTimeScale()) {
        TTimeDomain shown;
        makeDisplayDomain(shown, -1);
        getTimeScale()->setDisplayDomain(shown);
    }
    auto* timeRuler = new PTimeScaleView(URect(0, 0, width, rulerHeight), mode, tempo, signature);
    timeRuler->setTextFont(rulerFontIndex);
    installTimeRuler(timeRuler, new PTimeScaleMenu(URect(0, 0, 16, formatBoxHeight), timeRuler));
    return true;
}
