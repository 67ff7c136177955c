#include "midi/MQuantDlgPresetValue.h"

#include "collect/FClass.h"
#include "midi/MQuantizePresets.h"

TARVEX_DEFINE_CLASS(MQuantDlgPresetValue, MQuantizePresetListValue, 0)

// The base names the preset after its setting; the name-set flag stays clear,
// so the name follows the setting's description at the next start.
int MQuantDlgPresetValue::addPreset() {
    const int index = MQuantizePresetListValue::addPreset();
    auto& list = MQuantizePresets::getQuantizePresets();
    if (index >= 0 && index < static_cast<int>(list.size()))
        list[static_cast<std::size_t>(index)].flags &= ~MQuantizePresets::nameSet;
    return index;
}
