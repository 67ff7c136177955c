#include "mixerwindows/JQMixerWindow.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FMessage.h"
#include "collect/FTerminator.h"
#include "graphed/GAction.h"
#include "graphed/GContextMenu.h"
#include "gui/application/UController.h"
#include "gui/application/UKeyCode.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"
#include "mixerwindows/JQChannelStrip.h"
#include "mixerwindows/JQControlStrip.h"
#include "mixerwindows/JQMasterStrip.h"
#include "mixerwindows/JQMasterWindow.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/JQMixerSetView.h"
#include "mixerwindows/JQOutputWindow.h"
#include "mixerwindows/JQSmallMultiOutputView.h"
#include "mixerwindows/ZSPPerformanceWindow.h"
#include "storage/FDefaultPool.h"
#include "zspmixer/ZSPChannel.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMixerSet.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZspMixerSetValue.h"
#include "zspmixer/ZspMixerSets.h"

#include <algorithm>
#include <cstring>
#include <iterator>

TARVEX_DEFINE_CLASS(JQMixerWindow, PMixerWindow, 0)

namespace {

const FInitializer startUpHook(&JQMixerWindow::startUp, JQMixerWindow::hookName);
const FTerminator shutDownHook(&JQMixerWindow::shutDown, JQMixerWindow::hookName);

constexpr int performAction { 2000 };
constexpr int mayPerformAction { 2001 };

struct ActionTarget {
    const char* command;
    std::int32_t id;
};

struct SettingsItem {
    const char* title;
    std::int32_t command;
};

// In pairs, each pair after a separator.
constexpr SettingsItem settingsItems[] {
    { "Save Selected Channels", 5103 },  { "Load Selected Channels", 5104 },  { "Save Master and Sends", 5105 },
    { "Load Master and Sends", 5106 },   { "Save Master Fx", 5107 },          { "Load Master Fx", 5108 },
    { "Save All Mixer Settings", 5109 }, { "Load All Mixer Settings", 5110 },
};

constexpr ActionTarget actionTargets[] {
    { "Solo", ZSPChannel::soloId },
    { "Mute", ZSPChannel::muteId },
    { "Record Enable", ZSPChannel::recordEnableId },
};

// Modifier bits the channels take as held for a scope.
class HeldModifier {
public:
    explicit HeldModifier(int bits) : before(ZSPChannel::forceModifiers(bits)) { }
    ~HeldModifier() { ZSPChannel::forceModifiers(before); }
    HeldModifier(const HeldModifier&) = delete;
    HeldModifier& operator=(const HeldModifier&) = delete;

private:
    int before { 0 };
};

}  // namespace

CmObject* JQMixerWindow::open(ZSPMixerDevice* device) {
    if (UDesktop* desktop = UDesktop::get())
        if (UWindow* existing = desktop->findWindow(classRecord()->getName(), nullptr)) {
            existing->select();
            return existing;
        }
    auto* window = new JQMixerWindow(device);
    window->widenToStrips();
    window->show();
    return window;
}

// A new window shows as many strips as the screen has room for, rather than two; the
// user narrows it from there.
void JQMixerWindow::widenToStrips() {
    const int master = masterView != nullptr ? masterView->getFrame().getWidth() : 0;
    int wanted = JQControlStrip::width + master;
    for (int i = 0; i < getStripCount(); ++i) wanted += getStripAt(i)->getFrame().getWidth();
    UPoint place;
    getLocation(place);
    const int room = UDesktop::getScreenRect().right - place.x;
    UPoint size;
    getSize(size);
    const int width = std::max(std::min(wanted, room), initialWidth);
    if (width > size.x) setSize(UPoint(width, size.y));
}

bool JQMixerWindow::startUp() {
    ZSPMixerDevice::setMixerWindowMaker(&JQMixerWindow::open);
    ZSPMixerDevice::setMasterWindowMaker(&JQMasterWindow::open);
    ZSPMixerDevice::setOutputsWindowMaker(&JQOutputWindow::open);
    ZSPMixerDevice::setPerformanceWindowMaker(&ZSPPerformanceWindow::open);
    return true;
}

bool JQMixerWindow::shutDown() {
    ZSPMixerDevice::setMixerWindowMaker(nullptr);
    ZSPMixerDevice::setMasterWindowMaker(nullptr);
    ZSPMixerDevice::setOutputsWindowMaker(nullptr);
    ZSPMixerDevice::setPerformanceWindowMaker(nullptr);
    JQMixerBitmaps::releaseAll();
    return true;
}

int JQMixerWindow::scrollBarHeight() {
    UScheme* scheme = UScheme::getCurrent();
    return scheme != nullptr ? scheme->getMetric(scrollBarMetric) : 0;
}

JQMixerWindow::JQMixerWindow(ZSPMixerDevice* device)
    : PMixerWindow(URect(left, top, left + initialWidth, top + stripHeight + scrollBarHeight()), windowStyle, device,
                   new JQMixerSetView(URect(0, 0, initialWidth, stripHeight + scrollBarHeight()), device)),
      mixer(device) {
    setTitle(windowTitle);
    setHelpTopic(helpTopic);
    const int height = stripHeight + scrollBarHeight();
    URect client = getClientRect();
    // Sizing the window stretches the row beside the control strip, which stays where it is.
    getRowView()->setFrame(
        URect(JQControlStrip::width, 0, std::max<int>(client.getWidth(), JQControlStrip::width + 1), height), true);
    showMasterValue.reset(new UValue);
    mixerSetValue.reset(new ZspMixerSetValue(false, &mixer->getMixerSets()));
    mixerSetValue->setClient(this, 0);
    mixer->getMixerSets().addDependent(this);
    addSubview(new JQControlStrip(height, mixer, getShowMasterValue(), mixerSetValue.get()));
    showChosenSet();
    mixer->enableChannelMeters(true);
    resizeToFit();
    std::int32_t shown = 0;
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->readInt(defaultsSection, showMasterKey, shown);
    showMasterValue->userSetValue(shown != 0 ? 1 : 0);
}

JQMixerWindow::~JQMixerWindow() {
    if (mixerSetValue) mixerSetValue->setClient(nullptr, 0);
    if (mixer != nullptr) mixer->getMixerSets().removeDependent(this);
    if (showMasterValue) {
        if (FDefaultPool* pool = FDefaultPool::getGlobal())
            pool->setInt(defaultsSection, showMasterKey, showMasterValue->getValue());
        showMasterValue->setClient(nullptr, 0);
    }
    if (mixer == nullptr) return;
    if (masterView != nullptr) mixer->enableOutputMeters(false);
    mixer->enableChannelMeters(false);
    mixer->setWrite(false);
}

UValue* JQMixerWindow::getShowMasterValue() {
    if (!showMasterValue) return nullptr;
    showMasterValue->setClient(this, 0);
    return showMasterValue.get();
}

// The master section takes its width from the right of the strips' row.
void JQMixerWindow::showMaster(int mode) {
    UScrollView* rowView = getRowView();
    const bool existed = masterView != nullptr;
    if (existed && mode != addMaster) {
        const int masterWidth = masterView->getFrame().getWidth();
        removeSubview(masterView);
        masterView->release();
        masterView = nullptr;
        mixer->enableOutputMeters(false);
        URect frame = rowView->getFrame();
        frame.right += masterWidth;
        rowView->setFrame(frame, true);
        resizeToFit();
    }
    if (!((!existed && mode == addMaster) || (mode == rebuildMaster && existed))) return;
    if (mixer->getMasterOutputs().getSpeakerArrangement().getSpeakerCount() > 2)
        masterView = new JQSmallMultiOutputView(mixer);
    else
        masterView = new JQMasterStrip(mixer);
    const int masterWidth = masterView->getFrame().getWidth();
    URect frame = rowView->getFrame();
    frame.right -= masterWidth;
    rowView->setFrame(frame, true);
    masterView->setFrame(URect(frame.right, 0, frame.right + masterWidth, masterView->getFrame().getHeight()), true);
    masterView->setAutosizeFlags(UView::AutosizeFollowRight);
    addSubview(masterView);
    // The master section's meters move only while it is counted among the output views.
    mixer->enableOutputMeters(true);
    resizeToFit();
}

void JQMixerWindow::update(CmObject* sender, FChangeMessage message) {
    if (sender == mixer && message == ZSPMixerDevice::speakersChangedMessage) return showMaster(rebuildMaster);
    if (showMasterValue && sender == showMasterValue.get())
        showMaster(showMasterValue->getValue() != 0 ? addMaster : hideMaster);
    if (mixerSetValue && sender == mixerSetValue.get()) return showChosenSet();
    // Sets read with the mixer's state: the window shows the first of them.
    if (mixer != nullptr && sender == &mixer->getMixerSets() && message == ZspMixerSets::setsReplaced) {
        if (mixerSetValue) mixerSetValue->setValue(0);
        return showChosenSet();
    }
    PMixerWindow::update(sender, message);
}

UValue* JQMixerWindow::getMixerSetValue() const {
    return mixerSetValue.get();
}

JQMixerSetView* JQMixerWindow::getSetView() const {
    return static_cast<JQMixerSetView*>(getStripView());
}

void JQMixerWindow::showChosenSet() {
    ZSPMixerSet* set = mixerSetValue ? mixer->getMixerSets().at(mixerSetValue->getValue()) : nullptr;
    if (set == nullptr) {
        if (!everyChannel) {
            everyChannel.reset(new ZSPMixerSet);
            for (int folder = 0; folder < everyChannel->getFolderCount(); ++folder)
                everyChannel->setFolderFlag(folder, true);
        }
        set = everyChannel.get();
    }
    getSetView()->showSet(set);
}

JQChannelStrip* JQMixerWindow::getStrip(int position) const {
    return dynamic_cast<JQChannelStrip*>(getStripAt(position));
}

void JQMixerWindow::resizeToFit() {
    const int master = masterView != nullptr ? masterView->getFrame().getWidth() : 0;
    const int desktopWidth = UDesktop::getScreenRect().getWidth();
    setZoomRect(URect(0, 0, std::min(widestRow + master, desktopWidth), fullHeight));
    const int height = getClientRect().getHeight();
    setSizeLimits(URect(JQControlStrip::width + master, height, widestRow + master, height));
}

bool JQMixerWindow::keyDown(const UKeyCode& key) {
    switch (key.getCode()) {
    case UKeyCode::codeLeft: return stepCurrentChannel(-1), true;
    case UKeyCode::codeRight: return stepCurrentChannel(1), true;
    case UKeyCode::codeUp: return nudgeSelectedVolumes(volumeStep), true;
    case UKeyCode::codeDown: return nudgeSelectedVolumes(-volumeStep), true;
    default: return PMixerWindow::keyDown(key);
    }
}

void JQMixerWindow::stepCurrentChannel(int step) {
    UValue* current = mixer->getParameter(ZSPMixerDevice::selectedChannelTag);
    if (current != nullptr) current->userSetValue(current->getValue() + step);
}

// Alt keeps each change to its own channel rather than passing it to the channel's group.
void JQMixerWindow::nudgeSelectedVolumes(int step) {
    HeldModifier alt(UController::altBit);
    for (int i = 0; i < mixer->getNumChannels(); ++i) {
        ZSPChannel* channel = mixer->channelAt(i);
        if (channel->getParameter(ZSPChannel::selectId)->getValue() == 0) continue;
        UValue* volume = channel->getParameter(ZSPChannel::volumeId);
        volume->userSetValue(volume->constrain(volume->getValue() + step));
    }
}

int JQMixerWindow::handleMessage(FMessage* message) {
    if (message == nullptr) return PMixerWindow::handleMessage(message);
    if (message->isId(UContextMenu::contextMenuMessage)) return fillContextMenu(message);
    if (message->isId(UController::menuChosenMessage)) return menuChosen(message);
    const bool perform = message->isId(performAction);
    if (!perform && !message->isId(mayPerformAction)) return PMixerWindow::handleMessage(message);
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (action == nullptr || std::strcmp(action->getCategory().getChars(), editCategory) != 0)
        return PMixerWindow::handleMessage(message);
    for (const ActionTarget& target : actionTargets)
        if (std::strcmp(action->getName().getChars(), target.command) == 0)
            return toggleSelected(target.id, perform), 1;
    return PMixerWindow::handleMessage(message);
}

// Link and Unlink, then the mixer settings commands in pairs.
int JQMixerWindow::fillContextMenu(FMessage* message) {
    auto* menu = dynamic_cast<GContextMenu*>(message->getObjectAttribute(UContextMenu::contextMenuAttribute));
    if (menu == nullptr) return PMixerWindow::handleMessage(message);
    addLinkItem(*menu, groupCommand, linkTitle);
    addLinkItem(*menu, ungroupCommand, unlinkTitle);
    for (std::size_t i = 0; i < std::size(settingsItems); ++i) {
        if (i % 2 == 0) menu->addItem(UContextMenu::separatorText, 0, nullptr);
        menu->addItem(settingsItems[i].title, settingsItems[i].command, this);
    }
    return 1;
}

// A command item where the program's command table is there; otherwise the action itself,
// which the menu hands back to this window.
void JQMixerWindow::addLinkItem(GContextMenu& menu, const char* command, const char* title) {
    if (menu.addCommandItem(editCategory, command, title, 0) != nullptr) return;
    FSharedHolder<GAction> action(new GAction(editCategory, command));
    menu.addActionItem(action.get(), title);
}

int JQMixerWindow::menuChosen(FMessage* message) {
    const int answer = PMixerWindow::handleMessage(message);
    mixer->mixerSettingsCommand(message->getIntAttribute(UController::tagAttribute));
    return answer;
}

// Shift keeps each change from the channel's link group.
bool JQMixerWindow::toggleSelected(std::int32_t id, bool perform) {
    HeldModifier shift(UController::shiftBit);
    bool any = false;
    for (int i = 0; i < mixer->getNumChannels(); ++i) {
        ZSPChannel* channel = mixer->channelAt(i);
        if (channel->getParameter(ZSPChannel::selectId)->getValue() == 0) continue;
        any = true;
        if (!perform) break;
        UValue* value = channel->getParameter(id);
        value->userSetValue(value->getValue() == 0 ? 1 : 0);
    }
    return any;
}
