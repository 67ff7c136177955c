#include "midi/PMidiDeviceWindow.h"

#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"

TARVEX_DEFINE_CLASS(PMidiDeviceWindow, GEditor, 0)

UTranslationRecord PMidiDeviceWindow::titleText { "MIDI Device Display" };

PMidiDeviceWindow::PMidiDeviceWindow(const URect& frame) : GEditor(frame, windowStyle) {
    setTitle(getTranslatedString(&titleText));
}
