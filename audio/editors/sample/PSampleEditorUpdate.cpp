// The sample editor in step with its model: panes switched by their values,
// the clip, event, pool and project followed, the stored state and settings.

#include "audio/MAudioEvent.h"
#include "audio/MRegionMarker.h"
#include "audio/PAudioClip.h"
#include "audio/editors/sample/PAudioScaleView.h"
#include "audio/editors/sample/PRegionView.h"
#include "audio/editors/sample/PSampleEditor.h"
#include "audio/editors/sample/PSampleEditorActionFilter.h"
#include "audio/editors/sample/PSampleOverview.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "audio/editors/sample/PSelectionEdit.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "collect/FStream.h"
#include "devices/PPreviewer.h"
#include "engine/MDataNode.h"
#include "engine/MEditContext.h"
#include "engine/MRoot.h"
#include "graphed/GFilteredActionProcessor.h"
#include "graphed/GTree.h"
#include "gui/application/UController.h"
#include "gui/grid/UScale.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UScrollValue.h"
#include "gui/views/UFrame.h"
#include "gui/views/USeparatorView.h"
#include "media/PPool.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"

#include <algorithm>
#include <cmath>

PSampleEditor::~PSampleEditor() {
    closing = true;
    if (previewer) {
        if (previewer->isPlaying() && previewer->getOwner() == this) previewer->stop();
        previewer->removeDependent(this);
    }
    if (clip) writeSection();
    if (viewer) viewer->forgetEditor();
    if (auto* scale = dynamic_cast<PAudioScaleView*>(levelScale)) scale->getShowValue()->setClient(nullptr, 0);
    leaveModel();
    for (UView* pane : { infoLine, regionView, levelScale })
        if (pane) pane->release();
    infoLine = regionView = levelScale = nullptr;
    actionProcessor.reset();
    for (UValue* value : { showInfoValue.get(), showRegionsValue.get(), levelScaleShown.get(),
                           static_cast<UValue*>(scrollValue.get()) })
        if (value) value->removeDependent(this);
    for (UValue* value : { playValue.get(), loopValue.get() })
        if (value) value->setClient(nullptr, 0);
    if (UController* controller = UController::get(); controller && idleRegistered) controller->removeIdleTask(this);
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
}

void PSampleEditor::destroy() {
    closing = true;
    MTimeEditor::destroy();
}

void PSampleEditor::leaveModel() {
    if (pool) {
        if (GTree* tree = pool->getTree()) tree->removeDependent(this);
        pool->release();
        pool = nullptr;
    }
    if (clip) clip->removeDependent(this);
    if (event) {
        event->release();
        event = nullptr;
    }
    rateSetting = nullptr;
}

void PSampleEditor::writeSection() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    FDefaults* values = defaults ? defaults->getSection(section, 0) : nullptr;
    if (!values) return;
    values->setInt(showInfoKey, isInfoLineShown() ? 1 : 0);
    if (showAudioEventValue && event) values->setInt(showAudioEventKey, showAudioEventValue->getValue());
    if (zoomScale) values->setDouble(verticalZoomKey, zoomScale->getFactor());
    if (viewer) {
        values->setInt(showZeroAxisKey, (viewer->getViewFlags() & PSampleViewer::zeroAxisFlag) ? 1 : 0);
        values->setInt(showHalfLevelAxisKey, (viewer->getViewFlags() & PSampleViewer::halfLevelAxisFlag) ? 1 : 0);
    }
    values->setInt(showLevelScaleKey, isLevelScaleShown() ? 1 : 0);
    values->setInt(levelScaleModeKey, getLevelScaleMode());
    values->setInt(showRegionsKey, isRegionViewShown() ? 1 : 0);
    values->setInt(regionViewWidthKey, regionView ? regionView->getFrame().getWidth() : regionWidth);
    values->setInt(verticalScrollKey, scrollValue ? scrollValue->getValue() : 0);
    saveDefaults(values, 0);
}

// ---- Messages ------------------------------------------------------------------------------

int PSampleEditor::handleMessage(FMessage* message) {
    if (message->isNamed(selectRegionMessage)) return onSelectRegion(message);
    if (message->isNamed(postPreviewMessage)) return closing ? 0 : onPostPreview();
    if (message->isNamed(poolCheckMessage)) return onPoolCheck();
    if (message->isNamed(restartPreviewMessage)) return onRestartPreview(message);
    if (message->isId(UController::idleTickMessage)) {
        if (ownsPreview() && previewer->isPlaying()) followPreviewPosition();
        return 1;
    }
    if (!closing) {
        const int routed = routeMessage(message);
        if (routed != notRouted) return routed;
    }
    if (message->isNamed(modelCompareMessage)) {
        CmObject* model = message->getObjectAttribute(modelAttribute);
        return model && (model == clip.get() || (event && model == event)) ? 1 : 0;
    }
    return MTimeEditor::handleMessage(message);
}

int PSampleEditor::onSelectRegion(FMessage* message) {
    auto* region = dynamic_cast<MRegionMarker*>(message->getObjectAttribute(markerAttribute));
    if (!region || region->getParent() != clip.get()) return 1;
    if (showRegionsValue->getValue() == 0) showRegionsValue->userSetValue(showRegionsValue->getMax());
    showRegionView(true, true);
    if (viewer) viewer->setSelectedRegion(region, true);
    return 1;
}

void PSampleEditor::postCloseWindow() {
    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger || closing) return;
    messenger->removePending(this, nullptr);
    messenger->post(this, new FMessage(closeWindowMessage));
}

// ---- Changes -------------------------------------------------------------------------------

void PSampleEditor::update(CmObject* sender, FChangeMessage message) {
    if (closing || !sender) return MTimeEditor::update(sender, message);
    if (sender == showInfoValue.get()) return showInfoLine(showInfoValue->getValue() != 0);
    if (sender == showRegionsValue.get()) return showRegionView(showRegionsValue->getValue() != 0, true);
    if (sender == levelScaleShown.get()) return showLevelScale(levelScaleShown->getValue() != 0);
    if (sender == playValue.get()) return onPlayValue();
    if (sender == loopValue.get()) {
        if (previewer) previewer->setLoop(loopValue->getValue() != 0);
        return;
    }
    if (previewer && sender == previewer) return followPreviewer();
    if (auto* scale = dynamic_cast<PAudioScaleView*>(levelScale); scale && sender == scale->getShowValue()) {
        // The scale's own "Hide"; the switch shows it again later.
        levelScaleShown->setValue(scale->getShowValue()->getValue() != 0 ? 1 : 0);
        return;
    }
    if (sender == scrollValue.get()) {
        if (viewer) viewer->invalidate();
        if (levelScale) levelScale->invalidate();
        return;
    }
    if (pool && sender == pool->getTree()) return onPoolChanged();
    if (sender == clip.get()) return onClipChanged(message);
    if (rateSetting && sender == rateSetting) {
        MTimeEditor::update(sender, message);
        if (!closing) onSampleRateChanged();
        if (!closing) onProjectChanged();
        return;
    }
    MTimeEditor::update(sender, message);
}

// The pool tells of a removal in the middle of a command (an undone new version leaves
// the pool before its clip comes back), so the editor looks once the command is through.
void PSampleEditor::onPoolChanged() {
    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger || closing) return;
    messenger->post(this, new FMessage(poolCheckMessage));
}

// A clip that left the pool closes the editor, unless the event plays another clip of the pool.
int PSampleEditor::onPoolCheck() {
    if (!pool || closing) return 1;
    const std::vector<PMediaDescriptor*> media = pool->collectMedia();
    for (PMediaDescriptor* medium : media)
        if (medium == clip.get()) return 1;
    PAudioClip* playing = event ? event->getClip() : nullptr;
    if (playing && std::find(media.begin(), media.end(), playing) != media.end()) {
        switchToClip(playing);
        return 1;
    }
    postCloseWindow();
    return 1;
}

void PSampleEditor::onSampleRateChanged() {
    auto* root = static_cast<MRoot*>(rateSetting);
    const double rate = root->getSampleRate();
    if (!viewer || rate <= 0.0 || rate == knownSampleRate) return;
    knownSampleRate = rate;
    viewer->setSampleRate(rate);
    if (MEditContext* context = getModel()) {
        TTime end(context->getOrigin());
        end.add(TTime(viewer->getSampleDomain(), static_cast<double>(clip->getFrameCount())));
        context->setSecondTime(end);
    }
    updateRange(true);
    if (overview) overview->invalidate();
}

// The event may play another clip now, or MTimeEditor may have bound the window to a linked event.
void PSampleEditor::onProjectChanged() {
    MEditContext* context = getModel();
    MEvent* bound = context ? context->getEvent() : nullptr;
    if (event && bound && bound != event && bound->isKindOf(eventClass)) {
        bound->retain();
        event->release();
        event = static_cast<MAudioEvent*>(bound);
    }
    if (!event) return;
    PAudioClip* now = event->getClip();
    if (now && now != clip.get()) switchToClip(now);
    if (event->getParent()) refreshTitle();
}

void PSampleEditor::switchToClip(PAudioClip* newClip) {
    clip->removeDependent(this);
    newClip->retain();
    clip.reset(newClip);
    clip->addDependent(this);
    if (viewer) viewer->setModel(newClip);
    if (auto* strip = dynamic_cast<PSampleOverview*>(overview)) strip->setClip(newClip);
    if (selectionEdit) selectionEdit->setClip(newClip);
    if (auto* list = dynamic_cast<PRegionView*>(regionView)) list->clipChanged();
    if (MEditContext* context = getModel(); context && viewer) {
        TTime end(context->getOrigin());
        end.add(TTime(viewer->getSampleDomain(), static_cast<double>(newClip->getFrameCount())));
        context->setSecondTime(end);
    }
    if (showAudioEventValue) showAudioEventValue->setEnabled(true);
    if (editClips) editClips->addClip(newClip);
    refreshTitle();
    updateRange(true);
    if (previewer && previewer->isPlaying() && previewer->getOwner() == this)
        previewer->play(newClip, previewStart, 0, this, getPreviewGain());
}

void PSampleEditor::onClipChanged(FChangeMessage message) {
    if (clip->getChangeFlags() & MDataNode::nameChanged) refreshTitle();
    const bool wasDeferred = isRedrawDeferred();
    setRedrawDeferred(true);
    for (int index = 0; index < getViewCount(); ++index)
        if (GViewer* view = getViewAt(index); view != viewer) view->update(clip.get(), message);
    if (infoLine) infoLine->update(clip.get(), message);
    if (overview) overview->update(clip.get(), message);
    setRedrawDeferred(wasDeferred);
}

int PSampleEditor::getLevelScaleMode() const {
    if (auto* scale = dynamic_cast<PAudioScaleView*>(levelScale)) return scale->getScaleMode();
    return levelScaleMode;
}

// ---- Stored state --------------------------------------------------------------------------

void PSampleEditor::fillState(PSampleEditorState& state) const {
    state.showRegions = isRegionViewShown();
    state.showInfo = isInfoLineShown();
    state.levelScaleMode = static_cast<std::int16_t>(getLevelScaleMode());
    state.showLevelScale = isLevelScaleShown();
    state.zeroAxis = viewer && (viewer->getViewFlags() & PSampleViewer::zeroAxisFlag);
    state.halfLevelAxis = viewer && (viewer->getViewFlags() & PSampleViewer::halfLevelAxisFlag);
    state.verticalZoom = zoomScale ? zoomScale->getFactor() : PSampleEditorState::defaultZoom;
    state.verticalScroll = verticalScrollBar && scrollValue ? scrollValue->getValue() : 0;
    state.regionWidth = regionView && isRegionViewShown() ? regionView->getFrame().getWidth() : regionWidth;
}

// Values change only where they differ, so only real changes notify; a zoom
// that is not finite or outside the scale's limits is left alone.
void PSampleEditor::applyState(const PSampleEditorState& state) {
    if (state.showInfo != (showInfoValue->getValue() != 0)) showInfoValue->setValue(state.showInfo ? 1 : 0);
    showInfoLine(state.showInfo);
    if (state.showLevelScale != (levelScaleShown->getValue() != 0))
        levelScaleShown->setValue(state.showLevelScale ? 1 : 0);
    showLevelScale(state.showLevelScale);
    levelScaleMode = state.levelScaleMode;
    if (auto* scale = dynamic_cast<PAudioScaleView*>(levelScale)) scale->setScaleMode(levelScaleMode);
    if (viewer) {
        viewer->setViewFlag(PSampleViewer::zeroAxisFlag, state.zeroAxis);
        viewer->setViewFlag(PSampleViewer::halfLevelAxisFlag, state.halfLevelAxis);
        viewer->invalidate();
    }
    if (state.hasZoomAndScroll) {
        const bool zoomUsable = std::isfinite(state.verticalZoom) && state.verticalZoom >= smallestZoom &&
                                state.verticalZoom <= largestZoom;
        if (zoomScale && zoomUsable && zoomScale->getFactor() != state.verticalZoom)
            zoomScale->setFactor(state.verticalZoom);
        updateVerticalScroll(false);
        if (scrollValue && scrollValue->getValue() != state.verticalScroll) scrollValue->setValue(state.verticalScroll);
    }
    if (state.hasRegionWidth && state.regionWidth >= 0) {
        const int width = std::max(state.regionWidth, smallestRegionWidth);
        if (width != regionWidth) {
            const bool shown = isRegionViewShown();
            if (shown) showRegionView(false, false);
            regionWidth = width;
            if (shown) showRegionView(true, false);
        }
    }
    if (state.showRegions != (showRegionsValue->getValue() != 0)) showRegionsValue->setValue(state.showRegions ? 1 : 0);
    showRegionView(state.showRegions, true);
}

bool PSampleEditor::storeGeometry(FStream* stream) {
    if (!MTimeEditor::storeGeometry(stream)) return false;
    PSampleEditorState state;
    fillState(state);
    return state.write(stream);
}

bool PSampleEditor::restoreGeometry(FStream* stream) {
    if (!MTimeEditor::restoreGeometry(stream)) return false;
    PSampleEditorState state;
    fillState(state);
    if (!state.read(stream)) return false;
    applyState(state);
    return true;
}
