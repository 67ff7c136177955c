// The exported entry of the translator library.

#include "platform/lv2/Lv2ClassId.h"
#include "platform/lv2/translator/Lv2Translator.h"

extern "C" __attribute__((visibility("default"))) ZspEffect*
translatorEntry(ZspHostCallback host, const void* classId) __asm__(ZSP_ENTRY_NAME);

ZspEffect* translatorEntry(ZspHostCallback host, const void* classId) {
    try {
        return makeLv2Translation(host, static_cast<const Lv2ClassId*>(classId));
    } catch (...) {
        return nullptr;
    }
}
