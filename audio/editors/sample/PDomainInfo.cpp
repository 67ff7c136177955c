#include "audio/editors/sample/PDomainInfo.h"

#include "audio/editors/sample/PSampleEditor.h"
#include "audio/editors/sample/PSampleViewer.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTimeScaleView.h"
#include "transport/TTimeDomainValue.h"

TARVEX_DEFINE_CLASS(PDomainInfo, PSampleInfoField, 0)

namespace {

UTranslationRecord domainInfoSamplesWord { "Samples" };
constexpr int domainInfoContextMenuMessage { 2005 };

}  // namespace

bool PDomainInfo::canDraw() const {
    return getViewer() && getViewer()->getTimeScale();
}

bool PDomainInfo::makeText(std::string& out) const {
    out.clear();
    PTimeScale* scale = getViewer() ? getViewer()->getTimeScale() : nullptr;
    if (!scale) return false;
    if (showsFrames(getViewer())) {
        out = getTranslatedString(&domainInfoSamplesWord);
        return true;
    }
    TTimeDomainValue name(scale->getDisplayDomain());
    CmText text;
    name.toString(text);
    out = text.getChars();
    return true;
}

bool PDomainInfo::mouseDown(const UPoint& point) {
    PSampleEditor* editor = getViewer() ? getViewer()->getSampleEditor() : nullptr;
    UView* ruler = editor ? editor->getTimeRuler() : nullptr;
    if (!ruler || !ruler->isKindOf("PTimeScaleView")) return true;
    UPoint screen = point;
    localToScreen(screen);
    static_cast<PTimeScaleView*>(ruler)->showFormatMenu(screen);
    return true;
}

int PDomainInfo::handleMessage(FMessage* message) {
    if (message->isId(domainInfoContextMenuMessage)) return -1;
    return PSampleInfoField::handleMessage(message);
}
