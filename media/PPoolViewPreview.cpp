// PPoolView: previews of pool media through the studio's previewer for the
// medium's class, from the play and loop buttons, the Image column and the
// "StartStop Preview" command.

#include "collect/CmText.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "media/PMediaDescriptor.h"
#include "media/PPoolRegions.h"
#include "media/PPoolView.h"
#include "program/PStdButton.h"

// Play at x 0, Loop right of it, each on a value of its own that this view hears.
void PPoolView::buildPreviewButtons(UView* strip) {
    UValue** values[] = { &playValue, &loopValue };
    const std::int32_t kinds[] = { PStdButton::play, PStdButton::loop };
    int x = 0;
    for (int index = 0; index < 2; ++index) {
        auto* value = new UIntValue(0, 1);
        // Heard at once, so that the buttons and the previewer never disagree in between.
        value->setImmediateNotify(true);
        auto* button = new PStdButton(x, kinds[index], value, previewButtonMode, nullptr);
        value->release();
        value->addDependent(this);
        strip->addSubview(button);
        *values[index] = value;
        x += PStdButton::getStandardWidth();
    }
}

bool PPoolView::startPreview(PMediaDescriptor* medium, std::int64_t start, std::int64_t length) {
    if (!medium || medium->getMediaStatus() != PMediaDescriptor::available) return false;
    followPreviewer(nullptr);
    PStudio* studio = PStudio::get();
    PPreviewer* found = studio ? studio->lookupPreviewer(medium->getClassName()) : nullptr;
    if (!found) return false;
    followPreviewer(found);
    found->play(medium, start, length, this, 1.0f);
    return true;
}

void PPoolView::stopPreview() {
    if (previewer) previewer->stop();
}

bool PPoolView::isPreviewing() const {
    return previewer && previewer->isPlaying();
}

void PPoolView::followPreviewer(PPreviewer* next) {
    if (previewer == next) return;
    if (previewer) previewer->removeDependent(this);
    previewer = next;
    if (previewer) previewer->addDependent(this);
}

// The first selected object: a medium plays whole, a region its range of its clip.
bool PPoolView::previewSelection() {
    const std::vector<CmObject*> selected = selectedObjects();
    CmObject* first = selected.empty() ? nullptr : selected.front();
    if (auto* medium = dynamic_cast<PMediaDescriptor*>(first)) return startPreview(medium, 0, 0);
    PPoolRegions* regions = PPoolRegions::get();
    std::int64_t start = 0;
    std::int64_t length = 0;
    if (!regions || !PPoolRegions::isRegion(first) || !regions->getRange(first, start, length)) return false;
    return startPreview(regions->getClipOf(first), start, length);
}

// The buttons follow the previewer: play on while it plays for this view.
void PPoolView::showPreviewState() {
    const bool ours = previewer && previewer->isPlaying() && previewer->getOwner() == this;
    showingPreviewState = true;
    if (playValue && (playValue->getValue() != 0) != ours) playValue->setValue(ours ? 1 : 0);
    if (loopValue && previewer && (loopValue->getValue() != 0) != previewer->isLooping())
        loopValue->setValue(previewer->isLooping() ? 1 : 0);
    showingPreviewState = false;
}

bool PPoolView::previewNews(CmObject* sender) {
    if (sender && sender == previewer) {
        showPreviewState();
        return true;
    }
    if (!sender || (sender != playValue && sender != loopValue)) return false;
    if (showingPreviewState) return true;
    if (sender == loopValue) {
        if (previewer) previewer->setLoop(loopValue->getValue() != 0);
        return true;
    }
    const bool ours = previewer && previewer->isPlaying() && previewer->getOwner() == this;
    if (playValue->getValue() == 0) {
        if (ours) stopPreview();
    } else if (!ours && !previewSelection()) {
        showingPreviewState = true;
        playValue->setValue(0);
        showingPreviewState = false;
    }
    return true;
}

int PPoolView::startStopPreview(bool query) {
    if (query) return enabled;
    if (playValue) playValue->setValue(playValue->getValue() != 0 ? 0 : 1);
    return enabled;
}
