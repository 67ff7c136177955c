#include "mixerwindows/ZSPFXHeaderView.h"

#include "collect/FClass.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/ZSPFileMenu.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"

TARVEX_DEFINE_CLASS(ZSPFXHeaderView, UView, 0)

namespace {

constexpr int buttonWidth { 18 };
constexpr int buttonHeight { 13 };
constexpr int leftEdge { 7 };
constexpr int besideSwitch { 29 };
constexpr int nameRight { 169 };
constexpr int nameTop { 2 };
constexpr int nameBottom { 18 };
constexpr int secondRowTop { 20 };
constexpr int secondRowHeight { 16 };
constexpr int fileMenuWidth { 40 };
constexpr int fileMenuHeight { 16 };
constexpr int fileMenuGap { 7 };
constexpr int fileMenuFromRight { 47 };
constexpr int nameRoomWithMenu { 26 };
constexpr int nameRoomAlone { 14 };
constexpr std::uint32_t followAllEdges { UView::AutosizeMask };

UValue* valueOf(ANEffect* effect, std::int32_t tag) {
    ZSPContainerValue* values = effect != nullptr ? effect->getParameterValues() : nullptr;
    return values != nullptr ? values->getValue(tag) : nullptr;
}

UFont boldTextFont() {
    UFont font;
    if (const UScheme* scheme = UScheme::getCurrent()) font = scheme->getFont(ZSPFXHeaderView::textFont);
    font.setStyle(static_cast<std::int16_t>(font.getStyle() | UFont::styleBold));
    return font;
}

}  // namespace

ZSPFXHeaderView::ZSPFXHeaderView(const URect& frame, std::uint32_t options, ANEffect* newEffect)
    : UView(frame, ""), effect(newEffect) {
    auto* decoration = new UFrame(URect(0, 0, frame.getWidth(), frame.getHeight()), frameStyle, "");
    decoration->setAutosizeFlags(followAllEdges);
    addSubview(decoration);
    if (options & onSwitchOption) {
        UValue* on = valueOf(effect, ZSPContainerValue::onTag);
        addSubview(new USwitch(URect(leftEdge, 3, 22, 16), on, JQMixerBitmaps::get(onBitmap), onSwitchStyle));
        if (on != nullptr && effect->getSlotKind() == ANEffect::slotChannelInsert) {
            watched = on;
            watched->addDependent(this);
        }
    }
    const ZSPContainerValue* values = effect != nullptr ? effect->getParameterValues() : nullptr;
    addProgramControls(options, values != nullptr ? values->getProgramCount() : 0);
}

ZSPFXHeaderView::~ZSPFXHeaderView() {
    stopWatching();
}

void ZSPFXHeaderView::stopWatching() {
    if (watched == nullptr) return;
    watched->removeDependent(this);
    watched = nullptr;
}

void ZSPFXHeaderView::update(CmObject* sender, FChangeMessage message) {
    if (sender == watched && message == UValue::valueDestroyed) {
        watched = nullptr;
        return;
    }
    UView::update(sender, message);
}

void ZSPFXHeaderView::addProgramControls(std::uint32_t options, int programs) {
    const int width = getFrame().getWidth();
    const bool twoRows = (options & twoRowsOption) != 0;
    if ((options & programStepOption) && programs > 1) {
        const int left = (options & onSwitchOption) ? besideSwitch : leftEdge;
        addSubview(new USwitch(URect(left, 3, left + buttonWidth, 3 + buttonHeight),
                               valueOf(effect, ZSPContainerValue::previousProgramTag),
                               JQMixerBitmaps::get(previousBitmap), USwitch::momentary));
        addSubview(new USwitch(URect(left + buttonWidth, 3, left + 2 * buttonWidth, 3 + buttonHeight),
                               valueOf(effect, ZSPContainerValue::nextProgramTag), JQMixerBitmaps::get(nextBitmap),
                               USwitch::momentary));
    }
    URect name = twoRows ? URect(leftEdge, secondRowTop, width - (programs < 2 ? nameRoomAlone : nameRoomWithMenu),
                                 secondRowTop + secondRowHeight)
                         : URect(besideSwitch, nameTop, nameRight, nameBottom);
    const UFont font = boldTextFont();
    auto* nameEdit = new UTextEdit(name, 0, valueOf(effect, ZSPContainerValue::programNameTag), "");
    nameEdit->setFont(font);
    addSubview(nameEdit);
    int right = name.right;
    if (programs > 1) {
        auto* menu = new UOptionMenu(URect(name.right, name.top, name.right + UOptionMenu::stripWidth, name.bottom),
                                     programMenuStyle, valueOf(effect, ZSPContainerValue::programListTag), "", -1);
        menu->setFont(font);
        addSubview(menu);
        right = name.right + UOptionMenu::stripWidth;
    }
    const int fileLeft = twoRows ? width - fileMenuFromRight : right + fileMenuGap;
    auto* file = new ZSPFileMenu(URect(fileLeft, nameTop, fileLeft + fileMenuWidth, nameTop + fileMenuHeight), effect,
                                 ZSPFileMenu::frameFlag);
    file->setFont(font);
    addSubview(file);
}
