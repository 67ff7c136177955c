#include "midi/MQuantDlgPresetValue.h"

#include "collect/FClass.h"
#include "midi/MQuantizePresets.h"
#include "program/PPresetList.h"

TARVEX_DEFINE_CLASS(MQuantDlgPresetValue, MQuantizePresetListValue, 0)

// The base names the preset after its setting; the name-set flag stays clear,
// so the name follows the setting's description at the next start.
int MQuantDlgPresetValue::addPreset() {
    const int index = MQuantizePresetListValue::addPreset();
    if (PPreset* preset = MQuantizePresets::getQuantizePresets().getPresetAt(index))
        preset->setFlags(preset->getFlags() & ~MQuantizePresets::nameSet);
    return index;
}
