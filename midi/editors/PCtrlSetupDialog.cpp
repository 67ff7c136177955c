#include "midi/editors/PCtrlSetupDialog.h"

#include "collect/CmBitSet.h"
#include "collect/FClass.h"
#include "gui/controls/UControl.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UStringList.h"
#include "gui/values/UValue.h"
#include "midi/PControllerValue.h"
#include "midi/editors/PControllerSetupSet.h"

TARVEX_DEFINE_CLASS(PCtrlSetupDialog, UModalDialog, 0)

namespace {

constexpr int dialogSpacingMetric { 0 };
constexpr int dialogButtonHeightMetric { 1 };
constexpr int pushButtonKind { 0 };

CmText nameOf(int controller) {
    CmText name;
    PControllerValue::nameOf(controller, name);
    return name;
}

// Where a number goes in a list kept in ascending order.
int insertionIndex(const UStringList* list, int number) {
    for (int index = 0; index < list->getCount(); ++index)
        if (PControllerValue::parse(list->getString(index)) >= number) return index;
    return list->getCount();
}

}  // namespace

PCtrlSetupDialog::PCtrlSetupDialog(CmBitSet* menuSet)
    : UModalDialog(URect(0, 0, dialogWidth, dialogHeight), dialogStyle, dialogTitle),
      menuSet(menuSet),
      working(new CmBitSet(PControllerSetupSet::controllerCount)) {
    for (int n = 0; menuSet && n < PControllerSetupSet::controllerCount && n < menuSet->getSize(); ++n)
        if (menuSet->test(n)) working->set(n);
    const UScheme* scheme = getScheme();
    const int a = scheme ? scheme->getMetric(dialogSpacingMetric) : 4;
    const int b = scheme ? scheme->getMetric(dialogButtonHeightMetric) : 20;
    const int w = getWidth();
    const int h = getHeight();
    const int bottom = h - 4 * a - 2 * b;
    inMenu = new UStringList(URect(a, a, w / 2 - a / 2, bottom), listStyle, "In Menu");
    hidden = new UStringList(URect(w / 2 + a / 2, a, w - a, bottom), listStyle, "Hidden");
    for (int n = 0; n < PControllerSetupSet::controllerCount; ++n)
        (working->test(n) ? inMenu : hidden)->addString(nameOf(n).getChars());
    addSubview(inMenu);
    addSubview(hidden);
    addButton(URect(a, bottom + a, w / 2 - a / 2, bottom + a + b), "------>", toHiddenTag);
    addButton(URect(w / 2 + a / 2, bottom + a, w - a, bottom + a + b), "<------", toMenuTag);
    addOkCancelButtons(okTag, cancelTag, nullptr);
    addHelpButton(helpTopic);
}

PCtrlSetupDialog::~PCtrlSetupDialog() {
    delete working;
}

void PCtrlSetupDialog::addButton(const URect& frame, const char* text, std::int32_t tag) {
    const UScheme* scheme = getScheme();
    auto* button =
        scheme ? static_cast<UControl*>(scheme->createControl(pushButtonKind, frame, 0, nullptr, text)) : nullptr;
    if (!button) return;
    button->setClient(this, tag);
    addSubview(button);
}

void PCtrlSetupDialog::moveSelected(bool toMenu) {
    UStringList* from = toMenu ? hidden : inMenu;
    UStringList* to = toMenu ? inMenu : hidden;
    for (int row = from->getCount() - 1; row >= 0; --row) {
        if (!from->isRowSelected(row)) continue;
        const CmText text(from->getString(row));
        const int number = PControllerValue::parse(text.getChars());
        if (number < 0 || number >= PControllerSetupSet::controllerCount) continue;
        from->removeAt(row);
        to->insertString(insertionIndex(to, number), text.getChars());
        if (toMenu)
            working->set(number);
        else
            working->clear(number);
    }
    from->deselectAll();
}

void PCtrlSetupDialog::confirm() {
    if (!menuSet || working->equals(menuSet)) return;
    *menuSet = *working;
    changed = true;
}

void PCtrlSetupDialog::update(CmObject* sender, FChangeMessage message) {
    if (!sender || !sender->isKindOf("UValue")) return UModalDialog::update(sender, message);
    switch (static_cast<const UValue*>(sender)->getTag()) {
    case toMenuTag: return moveSelected(true);
    case toHiddenTag: return moveSelected(false);
    case okTag:
        confirm();
        close();
        return;
    case cancelTag: close(); return;
    default: UModalDialog::update(sender, message);
    }
}
