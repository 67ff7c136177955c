#include "midi/editors/PMidiFilterView.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextSwitch.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UScheme.h"
#include "gui/grid/UStringList.h"
#include "gui/views/ULabel.h"
#include "midi/PControllerValue.h"
#include "midi/PMidiFilterSetup.h"

#include <algorithm>
#include <string>

TARVEX_DEFINE_CLASS(PMidiFilterView, UView, 0)

namespace {

UTranslationRecord recordTitle { "Record" };
UTranslationRecord thruTitle { "Thru" };
UTranslationRecord channelsTitle { "Channels" };
UTranslationRecord controllerTitle { "Controller" };
UTranslationRecord addText { "Add" };
UTranslationRecord removeText { "Remove" };
UTranslationRecord typeTexts[PMidiFilterView::typeCount] {
    { "Note" },       { "Poly Pressure" }, { "Controller" }, { "Program Change" },
    { "Aftertouch" }, { "Pitchbend" },     { "Sysex" },
};

constexpr int filterViewMarginMetric { 0 };
constexpr int filterViewButtonHeightMetric { 1 };
constexpr int fallbackMargin { 8 };
// Switch style of a toggle button.
constexpr std::uint16_t toggleStyle { 0 };

}  // namespace

PMidiFilterView::PMidiFilterView(PMidiFilterSetup* filter) : UView(URect(viewWidth, viewHeight), ""), filter(filter) {
    build();
    if (!filter) return;
    load(*filter);
    for (int number : filter->getFilteredControllers()) {
        CmText name;
        PControllerValue::nameOf(number, name);
        controllerList->addString(name.getChars());
        controllers.push_back(number);
    }
}

void PMidiFilterView::build() {
    const UScheme* scheme = getScheme();
    const int m = scheme ? scheme->getMetric(filterViewMarginMetric) : fallbackMargin;
    const int w = (viewWidth - 3 * m) / 2;
    const int bottom = addTypeGroup(m, m, w, getTranslatedString(&recordTitle), 0);
    addTypeGroup(2 * m + w, m, w, getTranslatedString(&thruTitle), PMidiFilterSetup::thruShift);
    addChannelGroup(m, bottom + m + 4, w, viewHeight - m);
    addControllerGroup(2 * m + w, bottom + m + 4, w, viewHeight - m);
}

// The title, then one check box per type; the group's bottom.
int PMidiFilterView::addTypeGroup(int left, int top, int width, const char* title, int firstBit) {
    addSubview(new ULabel(URect(left, top, left + width, top + boxHeight), title, ULabel::alignLeft, 0));
    int y = top + boxHeight;
    for (int type = 0; type < typeCount; ++type, y += boxHeight) {
        auto* value = new UValue;
        auto* box =
            new UCheckBox(URect(left, y, left + width, y + boxHeight), value, getTranslatedString(&typeTexts[type]));
        value->release();
        typeValues[static_cast<std::size_t>(firstBit + type)] = value;
        addSubview(box);
    }
    return y;
}

// Sixteen toggles "1" to "16", four per row, spread across the group.
void PMidiFilterView::addChannelGroup(int left, int top, int width, int bottom) {
    addSubview(new ULabel(URect(left, top, left + width, top + boxHeight), getTranslatedString(&channelsTitle),
                          ULabel::alignLeft, 0));
    const int rows = channelCount / togglesPerRow;
    const int cellWidth = width / togglesPerRow;
    const int cellHeight = std::max(boxHeight, (bottom - top - boxHeight) / rows);
    for (int channel = 0; channel < channelCount; ++channel) {
        const int x = left + (channel % togglesPerRow) * cellWidth;
        const int y = top + boxHeight + (channel / togglesPerRow) * cellHeight;
        auto* value = new UValue;
        const std::string label = std::to_string(channel + 1);
        addSubview(
            new UTextSwitch(URect(x, y, x + cellWidth - 2, y + boxHeight), nullptr, label.c_str(), toggleStyle, value));
        value->release();
        channelValues[static_cast<std::size_t>(channel)] = value;
    }
}

// The controller box, "Add" and "Remove" side by side, the list of blocked controllers.
void PMidiFilterView::addControllerGroup(int left, int top, int width, int bottom) {
    const UScheme* scheme = getScheme();
    const int buttonHeight = scheme ? scheme->getMetric(filterViewButtonHeightMetric) : boxHeight;
    addSubview(new ULabel(URect(left, top, left + width, top + boxHeight), getTranslatedString(&controllerTitle),
                          ULabel::alignLeft, 0));
    int y = top + boxHeight;
    controllerValue = new PControllerValue;
    addSubview(new UValueBox(URect(left, y, left + width, y + boxHeight), 0, controllerValue, "", 0));
    controllerValue->release();
    y += boxHeight + 2;
    const int half = width / 2;
    auto* add =
        new UTextButton(URect(left, y, left + half - 2, y + buttonHeight), 0, nullptr, getTranslatedString(&addText));
    add->setClient(this, addTag);
    addSubview(add);
    auto* remove = new UTextButton(URect(left + half, y, left + width, y + buttonHeight), 0, nullptr,
                                   getTranslatedString(&removeText));
    remove->setClient(this, removeTag);
    addSubview(remove);
    y += buttonHeight + 2;
    controllerList = new UStringList(URect(left, y, left + width, bottom), 0, nullptr);
    addSubview(controllerList);
}

void PMidiFilterView::load(const PMidiFilterSetup& from) {
    for (int bit = 0; bit < typeBitCount; ++bit)
        typeValues[static_cast<std::size_t>(bit)]->setValue((from.getTypeFlags() >> bit) & 1);
    for (int channel = 0; channel < channelCount; ++channel)
        channelValues[static_cast<std::size_t>(channel)]->setValue(from.isChannelFiltered(channel));
}

void PMidiFilterView::loadDefaults() {
    load(PMidiFilterSetup());
}

void PMidiFilterView::store() {
    if (!filter) return;
    std::uint32_t flags = filter->getTypeFlags() & ~PMidiFilterSetup::typeBitsMask;
    for (int bit = 0; bit < typeBitCount; ++bit)
        if (typeValues[static_cast<std::size_t>(bit)]->getValue()) flags |= 1u << bit;
    filter->setTypeFlags(flags);
    std::uint32_t mask = filter->getChannelMask() & ~0xFFFFu;
    for (int channel = 0; channel < channelCount; ++channel)
        if (channelValues[static_cast<std::size_t>(channel)]->getValue()) mask |= 1u << channel;
    filter->setChannelMask(mask);
    filter->storeControllers(controllers);
}

void PMidiFilterView::update(CmObject* sender, FChangeMessage message) {
    if (!sender || !sender->isKindOf("UValue")) return UView::update(sender, message);
    const std::int32_t tag = static_cast<UValue*>(sender)->getTag();
    if (tag == addTag) addController();
    if (tag == removeTag) removeSelected();
}

void PMidiFilterView::addController() {
    const int number = controllerValue->getValue();
    if (std::find(controllers.begin(), controllers.end(), number) != controllers.end()) return;
    CmText name;
    PControllerValue::nameOf(number, name);
    controllerList->addString(name.getChars());
    controllers.push_back(number);
}

void PMidiFilterView::removeSelected() {
    std::vector<int> rows;
    for (int row = 0; row < controllerList->getCount(); ++row)
        if (controllerList->isRowSelected(row)) rows.push_back(row);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        controllerList->removeAt(*row);
        controllers.erase(controllers.begin() + *row);
    }
}
