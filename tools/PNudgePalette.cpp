#include "tools/PNudgePalette.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GCommand.h"
#include "graphed/GCommandManager.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UIconSwitch.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPoint.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/values/UValue.h"
#include "timeedit/PTimeScaleSnapValue.h"

#include <array>
#include <iterator>

TARVEX_DEFINE_CLASS(PNudgePalette, UFrame, 0)

namespace {

struct Button {
    int icon;
    UTranslationRecord* tooltip;
    const char* command;
};

UTranslationRecord trimStartLeft { "Trim Start Left" };
UTranslationRecord trimStartRight { "Trim Start Right" };
UTranslationRecord moveLeft { "Move Left" };
UTranslationRecord moveRight { "Move Right" };
UTranslationRecord trimEndLeft { "Trim End Left" };
UTranslationRecord trimEndRight { "Trim End Right" };

// In tag order, from the palette's first tag on.
const std::array<Button, PNudgePalette::buttonCount> buttons { {
    { 19114, &trimStartLeft, "Start Left" },
    { 19115, &trimStartRight, "Start Right" },
    { 19111, &moveLeft, "Left" },
    { 19110, &moveRight, "Right" },
    { 19116, &trimEndLeft, "End Left" },
    { 19117, &trimEndRight, "End Right" },
} };

constexpr std::uint8_t ctrl { UKeyCode::controlModifier };
constexpr std::uint8_t alt { UKeyCode::altModifier };

// "Left" and "Right" have no key until the user gives them one.
const GCommandManager::Entry keyTable[] {
    { PNudgePalette::category, "Start Left", 0, UKeyCode::codeLeft, ctrl },
    { PNudgePalette::category, "Start Right", 0, UKeyCode::codeRight, ctrl },
    { PNudgePalette::category, "End Left", 0, UKeyCode::codeLeft, alt },
    { PNudgePalette::category, "End Right", 0, UKeyCode::codeRight, alt },
    { PNudgePalette::category, "Left", 0, 0, 0 },
    { PNudgePalette::category, "Right", 0, 0, 0 },
};

UBitmap* buttonFrame { nullptr };
std::array<UBitmap*, PNudgePalette::buttonCount> icons {};

const FInitializer nudgeStartUp(&PNudgePalette::startUp, PNudgePalette::startUpHookName,
                                GCommandManager::startUpHookName);
const FTerminator nudgeShutDown(&PNudgePalette::shutDown, PNudgePalette::startUpHookName);

}  // namespace

bool PNudgePalette::startUp() {
    if (!buttonFrame) buttonFrame = new UBitmapResource(buttonFrameResource, nullptr);
    for (std::size_t index = 0; index < icons.size(); ++index)
        if (!icons[index]) icons[index] = new UBitmapResource(buttons[index].icon, nullptr);
    if (GCommandManager* table = GCommandManager::getGlobal())
        table->addCommands(keyTable, static_cast<int>(std::size(keyTable)));
    return true;
}

bool PNudgePalette::shutDown() {
    if (buttonFrame) buttonFrame->release();
    buttonFrame = nullptr;
    for (UBitmap*& icon : icons) {
        if (icon) icon->release();
        icon = nullptr;
    }
    return true;
}

PNudgePalette::PNudgePalette() : UFrame(URect(0, 0, width, height), etchedStyle, nullptr) {
}

PNudgePalette::PNudgePalette(const UPoint& position, PTimeScaleSnapValue* snapValue)
    : UFrame(URect(position.x, position.y, position.x + width, position.y + height), etchedStyle, nullptr) {
    addButtons();
    const int left = margin + buttonCount * buttonSize + margin;
    // Placed in the frame's inside, which its etched edge narrows.
    menu = new UOptionMenu(URect(left, 0, getWidth(), getHeight()), 0, snapValue, nullptr, 0);
    if (UScheme* scheme = UScheme::getCurrent()) menu->setFont(scheme->getFont(menuFontIndex));
    addSubview(menu);
}

PNudgePalette::~PNudgePalette() = default;

void PNudgePalette::addButtons() {
    for (int index = 0; index < buttonCount; ++index) {
        const int left = margin + index * buttonSize;
        FSharedHolder<UValue> pressed(new UValue);
        auto* button = new UIconSwitch(URect(left, margin, left + buttonSize, margin + buttonSize), buttonFrame,
                                       icons[static_cast<std::size_t>(index)], buttonMode, pressed.get());
        button->setClient(this, firstTag + index);
        button->setTooltip(getTranslatedString(buttons[static_cast<std::size_t>(index)].tooltip));
        addSubview(button);
    }
}

const char* PNudgePalette::commandOfTag(std::int32_t tag) {
    if (tag < firstTag || tag >= firstTag + buttonCount) return nullptr;
    return buttons[static_cast<std::size_t>(tag - firstTag)].command;
}

void PNudgePalette::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    const char* command = value ? commandOfTag(value->getTag()) : nullptr;
    if (!command || value->getValue() == 0) {
        UFrame::update(sender, message);
        return;
    }
    GCommand nudge(category, command, nullptr);
    nudge.execute();
}
