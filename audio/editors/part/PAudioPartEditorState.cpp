// The audio part editor's following, messages, previews and remembered
// state: the info line shown and hidden, Play and Loop through the clip
// previewer, the layout block and the section written on closing.

#include "audio/MAudioCollector.h"
#include "audio/MAudioPartEvent.h"
#include "audio/editors/part/PAudioPartEditor.h"
#include "audio/editors/part/PAudioPartEditorLayout.h"
#include "audio/editors/part/PAudioPartViewer.h"
#include "collect/CmArray.h"
#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "devices/PAudioSegment.h"
#include "devices/PPreviewer.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "graphed/GFilteredActionProcessor.h"
#include "graphed/GSelectTool.h"
#include "gui/application/UController.h"
#include "gui/grid/UScale.h"
#include "gui/values/UZoomValue.h"
#include "gui/views/UScrollView.h"
#include "program/PStdButton.h"
#include "storage/FDefaults.h"
#include "timeedit/PArrangeInfoView.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PSnapper.h"
#include "transport/TGTransport.h"
#include "transport/TTime.h"
#include "transport/TransportDevice.h"

#include <algorithm>

namespace {

constexpr const char* partEditorProjectCategory { "Project" };
constexpr const char* partEditorTransportCategory { "Transport" };
constexpr const char* partEditorPreviewCommand { "StartStop Preview" };
constexpr const char* partEditorToolConfigure { "ToolConfigure" };
constexpr std::int32_t partEditorSizingMovesTag { 3 };

double partEditorRate() {
    const TGTransport* transport = TGTransport::get();
    return transport ? transport->getSampleRate() : TGTransport::defaultSampleRate;
}

}  // namespace

PAudioPartEditor::~PAudioPartEditor() {
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
    if (UController* controller = UController::get()) controller->removeIdleTask(this);
    if (previewer) {
        previewer->removeDependent(this);
        if (previewer->isPlaying()) previewer->stop();
    }
    writeSection();
    observePartHolder(false);
    if (UValue* snap = getSnapValue(); snap && viewer) snap->removeDependent(viewer);
    partHistory.reset();
    if (infoLine) infoLine->release();
}

// ---- Following ---------------------------------------------------------------------------------

void PAudioPartEditor::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == showInfoValue.get()) return showInfo(showInfoValue->getValue() != 0);
    if (sender && sender == playValue.get()) {
        if (playValue->getValue() == 0) {
            if (isOwnPreview()) previewer->stop();
        } else if (!isOwnPreview()) {
            startPreview();
        }
        return;
    }
    if (sender && sender == loopValue.get()) {
        if (previewer) previewer->setLoop(loopValue->getValue() != 0);
        return;
    }
    if (sender && sender == previewer) return onPreviewer();
    if (sender && (sender == part || sender == partHolder || sender == getModelRoot())) updateTitle();
    MTimeEditor::update(sender, message);
}

bool PAudioPartEditor::isOwnPreview() const {
    return previewer && previewer->isPlaying() && previewer->getOwner() == this;
}

void PAudioPartEditor::onPreviewer() {
    UController* controller = UController::get();
    if (!previewer->isPlaying()) {
        if (controller) controller->removeIdleTask(this);
        if (playValue && playValue->getValue() != 0) playValue->setValue(0);
        if (!previewer->isStopping())
            if (FMessenger* messenger = FMessenger::getGlobal())
                messenger->post(this, new FMessage(postPreviewMessage));
    } else if (previewer->getOwner() == this) {
        if (controller) controller->addIdleTask(this);
        if (playValue && playValue->getValue() == 0) playValue->setValue(1);
    }
    if (loopValue && (loopValue->getValue() != 0) != previewer->isLooping())
        loopValue->setValue(previewer->isLooping());
}

bool PAudioPartEditor::isInfoShown() const {
    return infoLine && infoLine->getSuperview() != nullptr;
}

void PAudioPartEditor::showInfo(bool on) {
    if (!infoLine || on == isInfoShown()) return;
    const int c = margin();
    if (on) {
        const int top = getPaneContainer() ? getPaneContainer()->getFrame().top : 0;
        infoLine->setFrame(URect(c, top, getClientRect().getWidth() - c, top + c + infoLineHeight - 3), false);
        infoLine->retain();
        insertPane(infoLine, c, infoPaneSide);
        setInfoView(infoLine);
        if (viewer) viewer->setInfoLine(infoLine);
    } else {
        removePane(infoLine, c, infoPaneSide);
        infoLine->release();
        setInfoView(nullptr);
        if (viewer) viewer->setInfoLine(nullptr);
    }
    invalidate();
}

// ---- Preview -----------------------------------------------------------------------------------

// A range selection plays its part of the part (a start before the part shortens it);
// otherwise the part plays from the cursor when it lies inside, else from its start.
bool PAudioPartEditor::startPreview() {
    MEditContext* context = getModel();
    const MContext* level = context ? context->getParent() : nullptr;
    if (!previewer || !part || !level) {
        if (playValue) playValue->setValue(0);
        return false;
    }
    const double start = level->getStart(part);
    const double end = level->getEnd(part);
    double offset = 0.0;
    double length = 0.0;
    TTime rangeStart;
    TTime rangeEnd;
    PRangeSelection* range = viewer ? viewer->getRangeSelection() : nullptr;
    const bool ranged = range && !range->isEmpty() && viewer->getSelectionRange(range, rangeStart, rangeEnd);
    if (ranged) {
        offset = rangeStart.getValueIn(TTimeDomain::secondsDomain) - start;
        length = rangeEnd.getValueIn(TTimeDomain::secondsDomain) - rangeStart.getValueIn(TTimeDomain::secondsDomain);
        if (offset < 0.0) {
            length += offset;
            offset = 0.0;
        }
    } else {
        // The editor's cursor: the transport's position unless the editor keeps a time of its own.
        TTime at;
        getZoomCentre(at);
        const double cursor = at.getValueIn(TTimeDomain::secondsDomain);
        offset = cursor >= start && cursor < end ? cursor - start : 0.0;
    }
    MAudioCollector collector;
    bool collected = length >= 0.0 && collector.collectSegments(level, part, offset, length);
    previewStart = start + offset;
    if (!collected && !ranged && offset > 0.0) {
        collected = collector.collectSegments(level, part, 0.0, 0.0);
        previewStart = start;
    }
    CmArray segments;
    segments.setOwnership(CmContainer::Ownership::shares);
    for (const FSharedHolder<PAudioSegment>& segment : collector.getResult()) segments.add(segment.get());
    if (collected && !segments.isEmpty()) {
        if (previewer->isPlaying()) previewer->stop();
        previewer->playSegments(&segments, this);
    }
    if (!isOwnPreview()) {
        if (playValue) playValue->setValue(0);
        return false;
    }
    return true;
}

void PAudioPartEditor::onIdle() {
    if (!isOwnPreview() || auditioning) return;
    const double played = std::max(previewer->getPosition(), 0.0) / partEditorRate();
    previewCursor = previewStart + played;
    followPosition(TTime(TTimeDomain(), previewCursor));
}

// ---- Messages ----------------------------------------------------------------------------------

int PAudioPartEditor::handleMessage(FMessage* message) {
    if (message->isId(idleMessage) && isOwnPreview()) {
        onIdle();
        return MTimeEditor::handleMessage(message);
    }
    if (message->isId(menuChosenMessage)) return onMenuChosen(message);
    if (message->isId(contextMenuMessage)) return onContextMenu(message);
    if (message->isNamed(postPreviewMessage)) {
        if (TransportDevice* device = TransportDevice::get()) followPosition(device->getPosition());
        return 1;
    }
    if (message->isNamed(partEditorToolConfigure)) {
        auto* tool = dynamic_cast<GSelectTool*>(message->getObjectAttribute("Tool"));
        if (tool && viewer)
            viewer->setViewFlag(PAudioPartViewer::sizingMovesContentsOption,
                                message->getIntAttribute("OptionTag") == partEditorSizingMovesTag);
        return tool ? 1 : MTimeEditor::handleMessage(message);
    }
    const bool perform = message->isId(GAction::submitMessage);
    if (perform || message->isId(GAction::canPerformMessage))
        if (const int answer = onAction(message, perform); answer != 0) return answer;
    return MTimeEditor::handleMessage(message);
}

int PAudioPartEditor::onMenuChosen(FMessage* message) {
    const std::int32_t tag = message->getIntAttribute("Tag");
    if (tag != showInfoTag && tag != hideInfoTag) return MTimeEditor::handleMessage(message);
    showInfoValue->userSetValue(tag == showInfoTag ? 1 : 0);
    return 1;
}

int PAudioPartEditor::onAction(FMessage* message, bool perform) {
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action) return 0;
    if (action->getCategory() == partEditorProjectCategory) {
        UWindow* owner = getOwnerWindow();
        return owner ? owner->handleMessage(message) : -1;
    }
    if (action->getCategory() == partEditorTransportCategory && action->getName() == partEditorPreviewCommand) {
        if (perform && playValue) playValue->userSetValue(playValue->getValue() != 0 ? 0 : 1);
        return 1;
    }
    if (isFindInPool(action)) return findSelectedInPool(perform);
    return 0;
}

// ---- Undo history and model --------------------------------------------------------------------

GActionProcessorBase* PAudioPartEditor::getActionProcessor() const {
    if (partHistory) return partHistory.get();
    return MTimeEditor::getActionProcessor();
}

bool PAudioPartEditor::setModel(MEditContext* context) {
    if (context == getModel()) return true;
    auto* next = context ? dynamic_cast<MAudioPartEvent*>(context->getEvent()) : nullptr;
    const bool answer = MTimeEditor::setModel(context);
    part = next;
    makePartHistory();
    observePartHolder(true);
    if (getHelpTopic().getLength() > 0)
        if (GActionProcessorBase* processor = getActionProcessor()) GActionProcessorBase::postUpdateMenus(processor);
    return answer;
}

// ---- Layout block ------------------------------------------------------------------------------

void PAudioPartEditor::fillLayout(PAudioPartEditorLayout& layout) const {
    layout.showInfo = static_cast<std::int16_t>(showInfoValue && showInfoValue->getValue() != 0 ? 1 : 0);
    layout.snapMode = getSnapper() ? getSnapper()->getMode() : 0;
    layout.verticalZoom = laneScale ? laneScale->getFactor() : 1.0;
    const UScrollView* pane = viewer ? findScrollViewOf(viewer) : nullptr;
    layout.verticalScroll = pane ? pane->getVerticalPosition() : 0;
    layout.dataZoom = dataZoom ? dataZoom->getValue() : 0;
    layout.solo = static_cast<std::int16_t>(const_cast<PAudioPartEditor*>(this)->hasSoloValue()
                                                ? const_cast<PAudioPartEditor*>(this)->getSoloValue()->getValue()
                                                : 0);
}

bool PAudioPartEditor::storeGeometry(FStream* stream) {
    if (!MTimeEditor::storeGeometry(stream)) return false;
    PAudioPartEditorLayout layout;
    fillLayout(layout);
    return layout.write(*stream);
}

bool PAudioPartEditor::restoreGeometry(FStream* stream) {
    if (!MTimeEditor::restoreGeometry(stream)) return false;
    PAudioPartEditorLayout layout;
    fillLayout(layout);
    if (layout.read(*stream) != PAudioPartEditorLayout::Reading::accepted) return false;
    applyLayout(layout);
    return true;
}

void PAudioPartEditor::applyLayout(const PAudioPartEditorLayout& layout) {
    if ((layout.showInfo != 0) != (showInfoValue->getValue() != 0)) showInfoValue->userSetValue(layout.showInfo != 0);
    if (PSnapper* snapper = getSnapper()) snapper->setMode(layout.snapMode);
    if (laneScale) laneScale->setFactor(layout.verticalZoom);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    if (UScrollView* pane = viewer ? findScrollViewOf(viewer) : nullptr)
        pane->setVerticalPosition(std::max(layout.verticalScroll, 0));
    if (dataZoom) dataZoom->setValue(layout.dataZoom);
    if (layout.solo != 0) getSoloValue()->setValue(1);
}

// ---- Closing -----------------------------------------------------------------------------------

void PAudioPartEditor::writeSection() {
    FDefaults* values = sectionValues();
    if (!values) return;
    values->setInt(showInfoKey, isInfoShown() ? 1 : 0);
    if (getTimeScale()) saveDefaults(values, 0);
    values->setInt(snapModeKey, getSnapper() ? getSnapper()->getMode() : 0);
    if (laneScale) values->setDouble(verticalZoomKey, laneScale->getFactor());
    values->setInt(dataZoomKey, dataZoom ? dataZoom->getValue() : 0);
    const UScrollView* pane = viewer ? findScrollViewOf(viewer) : nullptr;
    values->setInt(verticalScrollKey, pane ? pane->getVerticalPosition() : 0);
    values->setInt(soloStateKey, hasSoloValue() ? getSoloValue()->getValue() : 0);
}
