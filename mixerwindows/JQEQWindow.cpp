#include "mixerwindows/JQEQWindow.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GContextMenu.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UBrush.h"
#include "gui/menus/UContextMenu.h"
#include "gui/values/UValue.h"
#include "gui/windows/UDesktop.h"
#include "mixerwindows/JQChannelStrip.h"
#include "mixerwindows/JQEQControlStrip.h"
#include "mixerwindows/JQInsertStrip.h"
#include "mixerwindows/JQSendStrip.h"
#include "mixerwindows/ZSPEqStrip.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMixerDevice.h"

#include <string>

TARVEX_DEFINE_CLASS(JQEQWindow, GEditor, 0)

UTranslationRecord JQEQWindow::titlePrefix { "ZSP Channel Settings - " };

namespace {

constexpr int contextMenuMessage { 2005 };
constexpr int menuChoiceMessage { 1002 };
const URect openingFrame(50, 50, 150, 150);

struct MixerSettingsItem {
    const char* title;
    std::int32_t command;
};

// In pairs, each pair after a separator.
constexpr MixerSettingsItem mixerSettingsItems[] {
    { "Save Selected Channels", 5103 },  { "Load Selected Channels", 5104 },  { "Save Master and Sends", 5105 },
    { "Load Master and Sends", 5106 },   { "Save Master Fx", 5107 },          { "Load Master Fx", 5108 },
    { "Save All Mixer Settings", 5109 }, { "Load All Mixer Settings", 5110 },
};

URect movedRight(URect rect, int dx) {
    rect.offset(dx, 0);
    return rect;
}

JQEQWindow* settingsWindowOf(CmObject* window) {
    return dynamic_cast<JQEQWindow*>(window);
}

// How the engine mixer's channels open, find, turn and close their settings windows.
class EQWindows : public ZSPChannel::SettingsWindows {
public:
    CmObject* open(ZSPChannel* channel) override { return new JQEQWindow(channel); }
    CmObject* first() override {
        UDesktop* desktop = UDesktop::get();
        return desktop != nullptr ? desktop->findWindow(JQEQWindow::classRecord()->getName(), nullptr) : nullptr;
    }
    void show(CmObject* window, ZSPChannel* channel) override {
        if (JQEQWindow* shown = settingsWindowOf(window)) {
            shown->setChannel(channel);
            shown->select();
        }
    }
    void retitle(CmObject* window) override {
        if (JQEQWindow* shown = settingsWindowOf(window)) shown->updateTitle();
    }
    void close(CmObject* window) override {
        if (JQEQWindow* shown = settingsWindowOf(window)) shown->close();
    }
};

EQWindows eqWindows;

// Installed while the library is in the program, whether or not the start-up hooks ran.
[[maybe_unused]] const bool settingsWindowsInstalled = (ZSPChannel::setSettingsWindows(&eqWindows), true);

}  // namespace

JQEQWindow::JQEQWindow(ZSPChannel* shown) : GEditor(openingFrame, windowStyle) {
    mixer = dynamic_cast<ZSPMixerDevice*>(shown->getDevice());
    setBackgroundBrush(UBrush(backgroundColour));
    controlStrip = new JQEQControlStrip(mixer);
    addSubview(controlStrip);
    channelStrip = new JQChannelStrip(shown);
    channelStrip->setFrame(movedRight(channelStrip->getFrame(), controlStrip->getFrame().right), false);
    addSubview(channelStrip);
    int right = channelStrip->getFrame().right;
    insertStrip = new JQInsertStrip;
    sendStrip = new JQSendStrip;
    eqStrip = new ZSPEqStrip;
    for (UView* column : std::initializer_list<UView*> { insertStrip, sendStrip, eqStrip }) {
        column->setFrame(movedRight(column->getFrame(), right), false);
        right = column->getFrame().right;
        addSubview(column);
    }
    setSize(UPoint(right, clientHeight));
    if (mixer != nullptr) mixer->enableChannelMeters(true);
    setChannel(shown);
    show();
}

JQEQWindow::~JQEQWindow() {
    if (channel != nullptr) {
        UPoint place;
        getLocation(place);
        UPoint size;
        getSize(size);
        channel->setWindowPlace(place.x, place.y, size.x, size.y, closedKind);
        if (channel->getSettingsWindow() == this) channel->setSettingsWindow(nullptr);
    }
    if (mixer != nullptr) mixer->enableChannelMeters(false);
    if (eqStrip != nullptr) eqStrip->setChannel(nullptr);
    if (channel != nullptr) channel->release();
    channel = nullptr;
}

void JQEQWindow::setChannel(ZSPChannel* shown) {
    if (shown == nullptr || shown == channel) return;
    channelStrip->setChannel(shown);
    if (mixer != nullptr) channelStrip->setIndex(mixer->indexOfChannel(shown));
    insertStrip->setChannel(shown);
    sendStrip->setChannel(shown);
    eqStrip->setChannel(shown);
    if (channel != nullptr) {
        if (channel->getSettingsWindow() == this) channel->setSettingsWindow(nullptr);
        channel->release();
    }
    shown->retain();
    channel = shown;
    channel->setSettingsWindow(this);
    updateTitle();
}

void JQEQWindow::updateTitle() {
    if (channel == nullptr) return;
    const std::string title = std::string(getTranslatedString(&titlePrefix)) + channel->getNameText().getChars();
    setTitle(title.c_str());
}

bool JQEQWindow::keyDown(const UKeyCode& key) {
    switch (key.getCode()) {
    case UKeyCode::codeRight: return stepCurrentChannel(1), true;
    case UKeyCode::codeLeft: return stepCurrentChannel(-1), true;
    default: return GEditor::keyDown(key);
    }
}

void JQEQWindow::stepCurrentChannel(int step) {
    UValue* current = mixer != nullptr ? mixer->getParameter(ZSPMixerDevice::selectedChannelTag) : nullptr;
    if (current != nullptr) current->userSetValue(current->getValue() + step);
}

int JQEQWindow::handleMessage(FMessage* message) {
    if (message->isId(contextMenuMessage)) return fillContextMenu(message);
    if (message->isId(menuChoiceMessage)) return menuChosen(message);
    return GEditor::handleMessage(message);
}

// The window's channel becomes the current one first (Shift adds it to the selection).
int JQEQWindow::fillContextMenu(FMessage* message) {
    UController* controller = UController::get();
    const bool shift = controller != nullptr && (controller->getModifiers() & UController::shiftBit);
    if (mixer != nullptr && channel != nullptr) mixer->selectChannel(channel, shift);
    GEditor::handleMessage(message);
    auto* menu = dynamic_cast<GContextMenu*>(message->getObjectAttribute(UContextMenu::contextMenuAttribute));
    if (menu == nullptr) return 1;
    for (std::size_t i = 0; i < std::size(mixerSettingsItems); ++i) {
        if (i % 2 == 0 && menu->getItemCount() > 0) menu->addItem(UContextMenu::separatorText, 0, nullptr);
        menu->addItem(mixerSettingsItems[i].title, mixerSettingsItems[i].command, this);
    }
    return 1;
}

int JQEQWindow::menuChosen(FMessage* message) {
    GEditor::handleMessage(message);
    if (mixer != nullptr) mixer->mixerSettingsCommand(message->getIntAttribute(UController::tagAttribute));
    return 1;
}
