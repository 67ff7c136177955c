#include "audio/editors/sample/PSampleInformation.h"

#include "audio/PAudioClip.h"
#include "audio/editors/sample/PClipInfo.h"
#include "audio/editors/sample/PDomainInfo.h"
#include "audio/editors/sample/PEditorInfo.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "collect/FClass.h"
#include "timeedit/PRangeSelection.h"
#include "timeedit/PTimeScale.h"

#include <string_view>

TARVEX_DEFINE_CLASS(PSampleInformation, UFrame, 0)

PSampleInformation::PSampleInformation(const URect& frame, PSampleViewer* shown)
    : UFrame(frame, lineStyle, nullptr), viewer(shown) {
    if (!viewer) return;
    viewer->retain();
    PRangeSelection::addListener(viewer->getOwnRange(), this);
    if (PTimeScale* scale = viewer->getTimeScale()) scale->addDependent(this);
    const int height = getClientRect().getHeight();
    const int width = getClientRect().getWidth();
    clipInfo = new PClipInfo(URect(0, 0, clipFieldWidth, height), viewer);
    addSubview(clipInfo);
    addSubview(new PDomainInfo(URect(clipFieldWidth, 0, clipFieldWidth + domainFieldWidth, height), viewer));
    auto* editorInfo = new PEditorInfo(URect(clipFieldWidth + domainFieldWidth, 0, width, height), viewer);
    editorInfo->setAutosizeFlags(AutosizeKeepLeft | AutosizeFollowRight);
    addSubview(editorInfo);
}

PSampleInformation::~PSampleInformation() {
    if (!viewer) return;
    PRangeSelection::removeListener(viewer->getOwnRange(), this);
    if (PTimeScale* scale = viewer->getTimeScale()) scale->removeDependent(this);
    viewer->release();
}

void PSampleInformation::update(CmObject* sender, FChangeMessage message) {
    if (!sender) return UFrame::update(sender, message);
    const char* name = sender->getClassName();
    if (std::string_view(name) == "PAudioClip") {
        const auto flags = static_cast<PAudioClip*>(sender)->getChangeFlags();
        if (flags & (PAudioClip::samplesChanged | PAudioClip::fileChanged)) redrawLine();
        return;
    }
    if (std::string_view(name) == "PRangeSelection") return redrawLine();
    if (std::string_view(name) == "PTimeScale") {
        invalidate();
        return;
    }
}

void PSampleInformation::redrawLine() {
    if (isUpdateDeferred()) {
        invalidate();
        return;
    }
    if (isVisible()) redraw();
}
