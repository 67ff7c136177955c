#include "midi/editors/UPolyPressOptionMenu.h"

#include "collect/FClass.h"
#include "collect/FSharedHolder.h"
#include "engine/MDataNode.h"
#include "gui/values/UStringListValue.h"
#include "midi/MMidiPolyPressure.h"
#include "midi/PMidiNoteValue.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UPolyPressOptionMenu, UOptionMenu, 0)

UPolyPressOptionMenu::UPolyPressOptionMenu(const URect& frame, UValue* keyValue, MDataNode* part)
    : UOptionMenu(frame, menuStyle, keyValue, nullptr, 0), part(part) {
}

std::vector<int> UPolyPressOptionMenu::collectKeys(const MDataNode* part) {
    std::vector<int> keys;
    for (int index = 0; part && index < part->getEventCount(); ++index) {
        const auto* pressure = dynamic_cast<const MMidiPolyPressure*>(part->getEventAt(index));
        if (pressure && std::find(keys.begin(), keys.end(), pressure->getData1()) == keys.end())
            keys.push_back(pressure->getData1());
    }
    return keys;
}

bool UPolyPressOptionMenu::mouseDown(const UPoint& point) {
    UValue* own = getValueObject();
    if (!own || !own->isEnabled()) return true;
    const std::vector<int> keys = collectKeys(part);
    if (keys.empty()) return true;
    FSharedHolder<UStringListValue> names(new UStringListValue);
    for (int key : keys) {
        CmText name;
        PMidiNoteValue(key).toString(name);
        names->addItem(name.getChars());
    }
    names->setValue(-1);
    own->retain();
    setValueObject(names.get());
    UOptionMenu::mouseDown(point);
    const int chosen = names->getValue();
    setValueObject(own);
    own->release();
    if (chosen >= 0 && chosen < static_cast<int>(keys.size())) {
        own->userSetValue(keys[static_cast<std::size_t>(chosen)]);
        own->setDefined(true);
    } else {
        redraw();
    }
    return true;
}
