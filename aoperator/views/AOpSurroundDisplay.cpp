#include "aoperator/views/AOpSurroundDisplay.h"

#include "aoperator/views/AOpSurroundView.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "devices/PChannel.h"

TARVEX_DEFINE_CLASS(AOpSurroundDisplay, GEditor, 0)

namespace {

UTranslationRecord surroundDisplayTitle { AOpSurroundDisplay::titleText };

}  // namespace

AOpSurroundDisplay::AOpSurroundDisplay(const URect& frame, PChannel* channel, UValue* x, UValue* y)
    : GEditor(frame, editorStyle), channel(channel) {
    CmText title(getTranslatedString(&surroundDisplayTitle));
    if (channel != nullptr) title.append(channel->getNameText().getChars());
    setTitle(title.getChars());
    padView = new AOpSurroundView(URect(0, 0, padWidth, padHeight), channel, false, x, y);
    setSize(UPoint(padWidth, padHeight));
    addSubview(padView);
}
