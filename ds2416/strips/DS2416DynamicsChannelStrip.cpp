#include "ds2416/strips/DS2416DynamicsChannelStrip.h"

#include "collect/FClass.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416MenuControl.h"
#include "ds2416/strips/DS2416DynamicsParamView.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/strips/DS2416StripParts.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(DS2416DynamicsChannelStrip, UImage, 0)

namespace strip = ds2416strip;

namespace {

using B = DS2416StripBitmaps;

struct DS2416DynamicsParameter {
    const char* label;
    int id;
};

// In the order the strip keeps them.
constexpr DS2416DynamicsParameter ds2416DynamicsParameters[] {
    { "Threshold", 41 }, { "Ratio", 42 }, { "Attack", 43 }, { "Release", 44 }, { "Gain", 45 },  { "Knee", 46 },
    { "Range", 51 },     { "Width", 52 }, { "Hold", 53 },   { "Decay", 54 },   { "MGain", 55 },
};
enum DS2416DynamicsIndex {
    dynThreshold,
    dynRatio,
    dynAttack,
    dynRelease,
    dynGain,
    dynKnee,
    dynRange,
    dynWidth,
    dynHold,
    dynDecay,
    dynMGain,
    dynNone
};

// The six slots of each type pair: 0 "Comp" and 3 "Expand", 1 "Gate" and 2 "Ducking",
// 4 "CompandH" and 5 "CompandS".
constexpr DS2416DynamicsIndex ds2416DynamicsLayouts[][6] {
    { dynThreshold, dynRatio, dynAttack, dynRelease, dynGain, dynKnee },
    { dynThreshold, dynRange, dynAttack, dynHold, dynDecay, dynNone },
    { dynThreshold, dynRatio, dynAttack, dynRelease, dynMGain, dynWidth },
};
constexpr int ds2416DynamicsLayoutOfType[] { 0, 1, 1, 0, 2, 2 };
constexpr int ds2416DynamicsSlotTops[] { 119, 164, 208, 252, 297, 341 };

struct DS2416DynamicsTag {
    static constexpr int enable { 40 };
    static constexpr int input { 47 };
    static constexpr int keyIn { 48 };
    static constexpr int reduction { 56 };
};

// A dynamics strip's own relayout must not answer itself; one count for every strip.
int ds2416DynamicsUpdating = 0;

DS2416MenuControl* ds2416DynamicsMenu(const URect& frame, UValue* value) {
    auto* menu = new DS2416MenuControl(frame, value, B::get(B::dynamicsMenu), URect(0, 0, 64, 13));
    menu->setFont(strip::stripFont(strip::lightGreen));
    return menu;
}

void ds2416DynamicsAdd(UView* parent, UView* child) {
    parent->addSubview(child);
}

}  // namespace

DS2416DynamicsChannelStrip::DS2416DynamicsChannelStrip(DS2416BaseChannel* channel)
    : UImage(B::frameOf(B::dynamicsStrip), B::get(B::dynamicsStrip)), channel(channel) {
    using T = DS2416DynamicsTag;
    typeValue = strip::parameter(channel, typeTag);
    linkValue = strip::parameter(channel, linkTag);
    strip::addSwitch(this, URect(14, 20, 38, 38), strip::parameter(channel, T::enable), B::wideButton);
    if (channel && channel->getChannelId() <= lastLinkableId) {
        strip::addSwitch(this, URect(58, 20, 82, 38), linkValue, B::wideButton);
        // Dark on the strip's grey, where white would not read.
        strip::addLabel(this, URect(58, 40, 82, 48), "LINK", strip::black);
        ds2416DynamicsAdd(this, ds2416DynamicsMenu(URect(10, 51, 89, 66), strip::parameter(channel, T::keyIn)));
    }
    ds2416DynamicsAdd(this, ds2416DynamicsMenu(URect(10, 85, 89, 100), typeValue));
    strip::addMeter(this, URect(24, 384, 76, 397), strip::parameter(channel, T::reduction), B::reductionLit,
                    B::reductionUnlit, false);
    inputMenu.reset(ds2416DynamicsMenu(URect(10, 68, 89, 83), strip::parameter(channel, T::input)));
    for (int i = 0; i < parameterCount; ++i) {
        const DS2416DynamicsParameter& p = ds2416DynamicsParameters[i];
        parameters[i].reset(new DS2416DynamicsParamView(URect(), channel, p.id, p.label));
    }
    layOut(typeValue ? typeValue->getValue() : -1);
    showInputMenu(linkValue && linkValue->getValue() != 0);
    if (typeValue) typeValue->addDependent(this);
    if (linkValue) linkValue->addDependent(this);
}

DS2416DynamicsChannelStrip::DS2416DynamicsChannelStrip(const DS2416DynamicsChannelStrip& other)
    : UImage(other), channel(other.channel) {
}

CmObject* DS2416DynamicsChannelStrip::clone() const {
    return new DS2416DynamicsChannelStrip(*this);
}

DS2416DynamicsChannelStrip::~DS2416DynamicsChannelStrip() {
    if (typeValue) typeValue->removeDependent(this);
    if (linkValue) linkValue->removeDependent(this);
}

void DS2416DynamicsChannelStrip::layOut(int type) {
    for (auto& view : parameters)
        if (view->getSuperview() == this) {
            removeSubview(view.get());
            view->release();
        }
    if (type < 0 || type >= static_cast<int>(std::size(ds2416DynamicsLayoutOfType))) return;
    const DS2416DynamicsIndex* layout = ds2416DynamicsLayouts[ds2416DynamicsLayoutOfType[type]];
    for (int slot = 0; slot < slotCount; ++slot) {
        if (layout[slot] == dynNone) continue;
        DS2416DynamicsParamView* view = parameters[layout[slot]].get();
        const int top = ds2416DynamicsSlotTops[slot];
        // To the panel's right edge: the longest title, "Threshold", whole beside its knob.
        view->setFrame(URect(8, top, 96, top + 33), false);
        view->retain();
        addSubview(view);
    }
}

void DS2416DynamicsChannelStrip::showInputMenu(bool on) {
    if (inputMenu->getSuperview() == this) {
        removeSubview(inputMenu.get());
        inputMenu->release();
    }
    if (!on) return;
    inputMenu->retain();
    addSubview(inputMenu.get());
}

void DS2416DynamicsChannelStrip::update(CmObject* sender, FChangeMessage message) {
    if (ds2416DynamicsUpdating > 0 || (sender != typeValue && sender != linkValue) || !sender) {
        UImage::update(sender, message);
        return;
    }
    ++ds2416DynamicsUpdating;
    auto* value = static_cast<UValue*>(sender);
    if (value->getTag() == typeTag) layOut(value->getValue());
    if (value->getTag() == linkTag) showInputMenu(value->getValue() != 0);
    --ds2416DynamicsUpdating;
}

std::array<int, DS2416DynamicsChannelStrip::slotCount> DS2416DynamicsChannelStrip::getShownParameters() const {
    std::array<int, slotCount> shown;
    shown.fill(-1);
    for (const auto& view : parameters) {
        if (!view || view->getSuperview() != this) continue;
        const int top = view->getFrame().top;
        for (int slot = 0; slot < slotCount; ++slot)
            if (ds2416DynamicsSlotTops[slot] == top) shown[slot] = view->getParameterId();
    }
    return shown;
}

bool DS2416DynamicsChannelStrip::isInputMenuShown() const {
    return inputMenu && inputMenu->getSuperview() == this;
}
