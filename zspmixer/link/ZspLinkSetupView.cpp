#include "zspmixer/link/ZspLinkSetupView.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UTextEdit.h"
#include "gui/controls/UValueBox.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/USchemeOrDefault.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "gui/menus/UMenu.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "gui/windows/UAlert.h"
#include "storage/FDefaultPool.h"
#include "transport/TransportDevice.h"
#include "zspdll/LinkCable.h"
#include "zspmixer/link/ZSPLinkMidiDevice.h"
#include "zspmixer/link/ZspLink.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

TARVEX_DEFINE_CLASS(UBlink, UControl, 0)
TARVEX_DEFINE_CLASS(ZspLinkSetupView, UView, 0)

namespace {

constexpr int linkNarrowestView { 300 };
constexpr int linkRowHeight { 22 };
constexpr int linkMargin { 4 };
constexpr int linkLampSize { 18 };
constexpr std::uint16_t linkMenuFlags { 1025 };
constexpr std::uint16_t linkValueBoxFlags { 1537 };
constexpr int linkTitleIndent { 120 };
constexpr int linkReceiveColour { 13 };
constexpr int linkSendColour { 15 };
constexpr int linkOffColour { 4 };

UTranslationRecord activeText { "Active" };
UTranslationRecord dataOnlyText { "Active QORN Ports for Data only" };
UTranslationRecord inputText { "QORN Input" };
UTranslationRecord outputText { "QORN Output" };
UTranslationRecord onlineText { "Online" };
UTranslationRecord offsetText { "Offset" };
UTranslationRecord midiInsText { "Ins    MIDI" };
UTranslationRecord midiOutsText { "Outs" };
UTranslationRecord deviceColumnText { "Device" };
UTranslationRecord networkText { "Network" };
UTranslationRecord keyText { "Key" };
UTranslationRecord noNetworkRecord { ZspLinkSetupView::noNetworkText };
UTranslationRecord wideWarningRecord { ZspLinkSetupView::wideWarningText };

const char* translated(UTranslationRecord& record) {
    return getTranslatedString(&record);
}

// The peer list shows this many machines before it scrolls.
constexpr int linkPeerRows { 4 };
// The key's hexadecimal digits and the room beside them: its field's frame and margins.
constexpr int linkKeyDigits { 64 };
constexpr int linkKeyFieldExtra { 8 };
// The key's title, "Key", stands in this column left of its field.
constexpr int linkKeyTitleWidth { 40 };

// The key is read and copied whole from its field to the other machines: the field, and so
// the panel, is as wide as 64 of the widest digit of the field's font.
int linkKeyFieldWidth() {
    const UFont font = currentSchemeOrDefault().getFont(UTextDisplay::textFontIndex);
    int widest = 0;
    for (const char digit : std::string("0123456789abcdefABCDEF"))
        widest = std::max(widest, measureTextWidth(font, std::string(1, digit).c_str()));
    return linkKeyDigits * widest + 2 * UTextDisplay::textMargin + linkKeyFieldExtra;
}

int linkViewWidth() {
    // The network group's margins and frame around the key's row.
    const int aroundKey = 2 * linkMargin + 2 * (linkMargin + UFrame::inset);
    return std::max(linkNarrowestView, linkKeyTitleWidth + linkKeyFieldWidth() + aroundKey);
}

URect linkRow(int row, int left, int width) {
    const int top = linkMargin + row * (linkRowHeight + linkMargin);
    return URect(left, top, left + width, top + linkRowHeight);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// UBlink

UBlink::UBlink() : UControl(URect(0, 0, linkLampSize, linkLampSize), nullptr, 0, 0, 1) {
}

UBlink::UBlink(const URect& frame, const char* caption, std::int32_t onColour)
    : UControl(frame, nullptr, 0, 0, 1), onColour(onColour), caption(caption != nullptr ? caption : "") {
    if (this->caption.size() > 63) this->caption.resize(63);
}

bool UBlink::isOn() const {
    return getValueObject() != nullptr && getValueObject()->getValue() != 0;
}

bool UBlink::drawContent(const URect&) {
    UDrawPort port(this);
    port.enterFrameCoordinates();
    URect area(getFrame().getWidth(), getFrame().getHeight());
    port.setPenColorIndex(0);
    port.frameRect(area);
    area.inset(2);
    port.setBrushColorIndex(isOn() ? onColour : linkOffColour);
    port.fillRect(area);
    if (!caption.empty()) port.drawTextInRect(caption.c_str(), area, 0, 0);
    return true;
}

// ---------------------------------------------------------------------------------------
// ZspLinkSetupView

ZspLinkSetupView::ZspLinkSetupView() : UView(URect(0, 0, linkViewWidth(), 0), nullptr) {
    if (ZspLink::get() == nullptr) ZspLink::setCurrent(new ZspLink());
    ZspLink* link = ZspLink::get();
    link->applySettings();
    setTitle(linkSourceName);

    UFrame* ports = addGroup(linkMargin, 4);
    buildPortGroup(ports, *link);
    UFrame* timing = addGroup(ports->getFrame().bottom + linkMargin, 2);
    buildTimingGroup(timing, *link);
    UFrame* midiPorts = addGroup(timing->getFrame().bottom + linkMargin, 2);
    buildMidiGroup(midiPorts);
    UFrame* network = addGroup(midiPorts->getFrame().bottom + linkMargin, 2);
    buildNetworkGroup(network);

    auto* columns = new UColumnList();
    columns->addColumn(30, "N", 20, 0);
    columns->addColumn(170, translated(deviceColumnText), 30, 0);
    columns->addColumn(50, translated(onlineText), 30, 0);
    columns->addColumn(30, "", 30, 0);
    const int gridTop = network->getFrame().bottom + linkMargin;
    // The titles show above the rows, so that "N", "Device" and "Online" say what each column is.
    peerGrid = new UMatrixView(URect(linkMargin, gridTop, linkViewWidth() - linkMargin, gridTop + 1),
                               UScrollView::headerFlag, new ZspLinkPeerList(), columns);
    columns->release();
    // The list shows whole rows under its titles, as many as a small ring has machines.
    const int shownRows = peerGrid->getFrame().getHeight() - peerGrid->getClientRect().getHeight() +
                          (linkPeerRows + 1) * peerGrid->getRowHeight();
    peerGrid->setFrame(URect(linkMargin, gridTop, linkViewWidth() - linkMargin, gridTop + shownRows), false);
    peerGrid->setRowCount(link->getPeerCount());
    addSubview(peerGrid);
    sizeToFitSubviews(linkMargin, linkMargin);
    setWantsFocus(true);
    requestTicks();
}

// A group frame across the view with room for the rows below its top edge.
UFrame* ZspLinkSetupView::addGroup(int top, int rows) {
    const int height = rows * (linkRowHeight + linkMargin) + linkMargin + 2 * UFrame::inset;
    auto* group =
        new UFrame(URect(linkMargin, top, linkViewWidth() - linkMargin, top + height), UFrame::etchedStyle, nullptr);
    addSubview(group);
    return group;
}

void ZspLinkSetupView::buildPortGroup(UFrame* group, ZspLink& link) {
    const int width = group->getFrame().getWidth() - 2 * (linkMargin + UFrame::inset);
    activeBox =
        new UCheckBox(linkRow(0, linkMargin, width - 2 * (linkLampSize + linkMargin)), nullptr, translated(activeText));
    activeBox->getValueObject()->setValue(link.isActive() ? 1 : 0);
    activeBox->setClient(this, activeTag);
    group->addSubview(activeBox);
    const int lampLeft = linkMargin + width - 2 * (linkLampSize + linkMargin);
    receiveLamp = new UBlink(linkRow(0, lampLeft, linkLampSize), "R", linkReceiveColour);
    group->addSubview(receiveLamp);
    sendLamp = new UBlink(linkRow(0, lampLeft + linkLampSize + linkMargin, linkLampSize), "T", linkSendColour);
    group->addSubview(sendLamp);

    dataOnlyBox = new UCheckBox(linkRow(1, linkMargin, width), nullptr, translated(dataOnlyText));
    const bool wide = link.getBitWidth() > 1;
    dataOnlyBox->getValueObject()->setValue(wide ? 1 : 0);
    if (wide) wideWarningShown = true;
    dataOnlyBox->setClient(this, dataOnlyTag);
    group->addSubview(dataOnlyBox);

    inputMenu = new UOptionMenu(linkRow(2, linkMargin, width), linkMenuFlags, new UMenu(), translated(inputText),
                                linkTitleIndent, false);
    group->addSubview(inputMenu);
    outputMenu = new UOptionMenu(linkRow(3, linkMargin, width), linkMenuFlags, new UMenu(), translated(outputText),
                                 linkTitleIndent, false);
    group->addSubview(outputMenu);
    fillInputMenu();
    fillOutputMenu();
    inputMenu->setClient(this, inputTag);
    outputMenu->setClient(this, outputTag);
}

void ZspLinkSetupView::buildTimingGroup(UFrame* group, ZspLink& link) {
    const int width = group->getFrame().getWidth() - 2 * (linkMargin + UFrame::inset);
    onlineBox = new UCheckBox(linkRow(0, linkMargin, width), nullptr, translated(onlineText));
    onlineBox->getValueObject()->setValue(link.isOnline() ? 1 : 0);
    onlineBox->setClient(this, onlineTag);
    group->addSubview(onlineBox);
    offsetBox = new UValueBox(linkRow(1, linkMargin, valueBoxWidth()), linkValueBoxFlags, link.getTimeOffset(), -100000,
                              100000, translated(offsetText), linkTitleIndent);
    offsetBox->setClient(this, offsetTag);
    group->addSubview(offsetBox);
}

void ZspLinkSetupView::buildMidiGroup(UFrame* group) {
    ZSPLinkMidiDevice* midi = ZSPLinkMidiDevice::get();
    midiInsBox = new UValueBox(linkRow(0, linkMargin, valueBoxWidth()), linkValueBoxFlags,
                               midi != nullptr ? midi->getVisibleOutputs() : 0, 0, ZSPLinkMidiDevice::maxPorts,
                               translated(midiInsText), linkTitleIndent);
    midiInsBox->setClient(this, midiInsTag);
    group->addSubview(midiInsBox);
    midiOutsBox = new UValueBox(linkRow(1, linkMargin, valueBoxWidth()), linkValueBoxFlags,
                                midi != nullptr ? midi->getVisibleInputs() : 0, 0, ZSPLinkMidiDevice::maxPorts,
                                translated(midiOutsText), linkTitleIndent);
    midiOutsBox->setClient(this, midiOutsTag);
    group->addSubview(midiOutsBox);
}

// The link neither listens nor sends until the user chooses the network here; the key is
// shown to be copied to the other machines, and one copied from them is taken.
void ZspLinkSetupView::buildNetworkGroup(UFrame* group) {
    const int width = group->getFrame().getWidth() - 2 * (linkMargin + UFrame::inset);
    networkMenu = new UOptionMenu(linkRow(0, linkMargin, width), linkMenuFlags, new UMenu(), translated(networkText),
                                  linkTitleIndent, false);
    group->addSubview(networkMenu);
    fillNetworkMenu();
    networkMenu->setClient(this, networkTag);
    // Its title left of it and the field the rest of the row, wide enough for the whole key: the
    // user copies it from here to the other machines.
    keyEdit = new UTextEdit(linkRow(1, linkMargin, width), UTextDisplay::titleLeft, ZspLink::getCableKeyText().c_str(),
                            translated(keyText), width - linkKeyTitleWidth);
    keyEdit->setDisplayOption(UTextDisplay::alignLeft);
    keyEdit->setClient(this, keyTag);
    group->addSubview(keyEdit);
}

void ZspLinkSetupView::fillNetworkMenu() {
    networkNames = zsp::LinkCable::listInterfaces();
    const std::string current = ZspLink::getCableInterface();
    auto* items = new UMenu();
    items->appendItem(translated(noNetworkRecord), 1, nullptr);
    int selected = 0;
    for (std::size_t i = 0; i < networkNames.size(); ++i) {
        items->appendItem(networkNames[i].c_str(), static_cast<int>(i) + 2, nullptr);
        if (networkNames[i] == current) selected = static_cast<int>(i) + 1;
    }
    networkMenu->setMenu(items);
    UValue* value = networkMenu->getValueObject();
    value->setMax(static_cast<int>(networkNames.size()));
    value->setValue(selected);
}

// Anything but 64 hex digits leaves the key as it was and shows it again.
void ZspLinkSetupView::takeKey(UValue* value) {
    auto* text = dynamic_cast<UStringValue*>(value);
    if (text != nullptr && ZspLink::setCableKeyText(text->getText().getChars())) return;
    keyEdit->setText(ZspLink::getCableKeyText().c_str());
}

// A quarter of the view for the number, after the title.
int ZspLinkSetupView::valueBoxWidth() {
    return linkNarrowestView / 4 + linkTitleIndent;
}

UValue* ZspLinkSetupView::valueOf(std::int32_t tag) const {
    switch (tag) {
    case inputTag: return inputMenu->getValueObject();
    case outputTag: return outputMenu->getValueObject();
    case activeTag: return activeBox->getValueObject();
    case dataOnlyTag: return dataOnlyBox->getValueObject();
    case onlineTag: return onlineBox->getValueObject();
    case offsetTag: return offsetBox->getValueObject();
    case midiInsTag: return midiInsBox->getValueObject();
    case midiOutsTag: return midiOutsBox->getValueObject();
    case networkTag: return networkMenu->getValueObject();
    case keyTag: return keyEdit->getValueObject();
    default: return nullptr;
    }
}

bool ZspLinkSetupView::mouseDown(const UPoint& point) {
    fillInputMenu();
    fillOutputMenu();
    return UView::mouseDown(point);
}

void ZspLinkSetupView::fillInputMenu() {
    fillMenu(inputMenu, false);
}

void ZspLinkSetupView::fillOutputMenu() {
    fillMenu(outputMenu, true);
}

void ZspLinkSetupView::fillMenu(UOptionMenu* menu, bool output) {
    ZspLink* link = ZspLink::get();
    if (link == nullptr || menu == nullptr) return;
    auto* items = new UMenu();
    const int count = output ? link->getNumOutputPorts() : link->getNumInputPorts();
    const int current = output ? link->getOutputPort() : link->getInputPort();
    int added = 0;
    int selected = 0;
    for (int index = 0; index < count; ++index) {
        if (!(output ? link->isOutputPortValid(index) : link->isInputPortValid(index))) continue;
        char name[64] {};
        if (output)
            link->getOutputPortInfo(index, name);
        else
            link->getInputPortInfo(index, name);
        name[63] = '\0';
        if (index == current) selected = added;
        items->appendItem(name, added + 1, nullptr);
        ++added;
    }
    menu->setMenu(items);
    UValue* value = menu->getValueObject();
    value->setMax(std::max(0, added - 1));
    value->setValue(selected);
}

int ZspLinkSetupView::portAtPosition(int position, bool output) {
    ZspLink* link = ZspLink::get();
    const int count = output ? link->getNumOutputPorts() : link->getNumInputPorts();
    int usable = 0;
    for (int index = 0; index < count; ++index) {
        if (!(output ? link->isOutputPortValid(index) : link->isInputPortValid(index))) continue;
        if (usable == position) return index;
        ++usable;
    }
    return -1;
}

void ZspLinkSetupView::showWideWarning() {
    if (alertShower != nullptr)
        alertShower(wideWarningText);
    else
        UAlert::show(translated(wideWarningRecord));
    wideWarningShown = true;
}

void ZspLinkSetupView::setSyncFollowing(bool on) {
    TransportDevice* transport = TransportDevice::get();
    if (transport != nullptr) transport->setParameterValue(TransportDevice::tagSyncOnline, on ? 1 : 0);
    if (FDefaultPool* defaults = FDefaultPool::getGlobal())
        defaults->setString(TransportDevice::defaultsSection, TransportDevice::timecodeSourceKey,
                            on ? linkSourceName : "None");
    if (transport != nullptr) {
        FMessage message("SyncSetupChange");
        transport->handleMessage(&message);
    }
}

void ZspLinkSetupView::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UValue*>(sender);
    ZspLink* link = ZspLink::get();
    if (value == nullptr || link == nullptr) return UView::update(sender, message);
    const int v = value->getValue();
    switch (value->getTag()) {
    case inputTag:
        if (const int port = portAtPosition(v, false); port >= 0) link->setInputPort(port);
        break;
    case outputTag:
        if (const int port = portAtPosition(v, true); port >= 0) link->setOutputPort(port);
        break;
    case activeTag: {
        if (v != 0 && !wideWarningShown && link->getBitWidth() > 1) showWideWarning();
        // Switching off drops online as well: whether the transport followed the link is
        // known only before.
        const bool wasOnline = link->isOnline();
        link->setActive(v != 0);
        if (v == 0) {
            FDefaultPool* defaults = FDefaultPool::getGlobal();
            const char* source = defaults != nullptr ? defaults->getString(TransportDevice::defaultsSection,
                                                                           TransportDevice::timecodeSourceKey)
                                                     : nullptr;
            if (wasOnline && source != nullptr && std::string(source) == linkSourceName) {
                TransportDevice* transport = TransportDevice::get();
                if (transport != nullptr) transport->setParameterValue(TransportDevice::tagSyncOnline, 0);
                defaults->setString(TransportDevice::defaultsSection, TransportDevice::timecodeSourceKey, "None");
                if (transport != nullptr) {
                    FMessage change("SyncSetupChange");
                    transport->handleMessage(&change);
                }
            }
            link->setOnline(false);
            onlineBox->getValueObject()->setValue(0);
        }
        break;
    }
    case dataOnlyTag:
        if (v != 0 && !wideWarningShown && link->isActive()) showWideWarning();
        link->setBitWidth(v != 0 ? wideBitWidth : 1);
        dataOnlyBox->getValueObject()->setValue(link->getBitWidth() > 1 ? 1 : 0);
        break;
    case onlineTag:
        if (v != 0 && !link->isActive()) {
            link->setActive(true);
            activeBox->getValueObject()->setValue(1);
        }
        link->setOnline(v != 0);
        setSyncFollowing(v != 0);
        link->setOnline(v != 0);
        break;
    case offsetTag: link->setTimeOffset(v); break;
    case networkTag:
        ZspLink::setCableInterface(v > 0 && v <= static_cast<int>(networkNames.size())
                                       ? networkNames[static_cast<std::size_t>(v - 1)]
                                       : std::string());
        break;
    case keyTag:
        if (message != 2) takeKey(value);
        break;
    case midiInsTag:
        if (ZSPLinkMidiDevice* midi = ZSPLinkMidiDevice::get()) {
            midi->setVisibleOutputs(v);
            value->setValue(midi->getVisibleOutputs());
        }
        break;
    case midiOutsTag:
        if (ZSPLinkMidiDevice* midi = ZSPLinkMidiDevice::get()) {
            midi->setVisibleInputs(v);
            value->setValue(midi->getVisibleInputs());
        }
        break;
    default: UView::update(sender, message); break;
    }
}

void ZspLinkSetupView::updateLamp(UBlink* lamp, std::int32_t count, std::int32_t& last, std::int32_t& hold) {
    if (count != last) {
        last = count;
        lamp->getValueObject()->setValue(1);
        hold = lampHoldTicks;
    } else if (hold > 0) {
        if (--hold == 0) lamp->getValueObject()->setValue(0);
    }
}

bool ZspLinkSetupView::tick() {
    ZspLink* link = ZspLink::get();
    if (link == nullptr) return false;
    if (link->takeChanged()) {
        const bool wide = link->getBitWidth() > 1;
        dataOnlyBox->getValueObject()->setValue(wide ? 1 : 0);
        if (wide) wideWarningShown = true;
        onlineBox->getValueObject()->setValue(link->isOnline() ? 1 : 0);
        peerGrid->setRowCount(link->getPeerCount());
        peerGrid->invalidate();
    }
    updateLamp(sendLamp, link->getPacketsSent(), lastSent, sendHold);
    updateLamp(receiveLamp, link->getPacketsReceived(), lastReceived, receiveHold);
    return true;
}

// ---------------------------------------------------------------------------------------
// ZspLinkPeerList

std::string ZspLinkPeerList::cellText(const ZspLinkPeer& peer, int columnId, int row) {
    switch (columnId) {
    case 0: return std::to_string(row + 1);
    case 1: return std::string(peer.name, strnlen(peer.name, sizeof peer.name));
    case 2: return peer.online != 0 ? " * " : " - ";
    default: return "";
    }
}

bool ZspLinkPeerList::drawCell(UDrawPort* port, const URect& cell, int columnId, int row) {
    ZspLink* link = ZspLink::get();
    if (link == nullptr || port == nullptr) return true;
    const std::vector<ZspLinkPeer> peers = link->copyPeers();
    if (row < 0 || row >= static_cast<int>(peers.size())) return true;
    const ZspLinkPeer& peer = peers[static_cast<std::size_t>(row)];
    const std::string text = cellText(peer, columnId, row);
    // This machine's own row stands out in bold.
    const UFont restored = port->getFont();
    if (peer.linkId == static_cast<std::int32_t>(link->getLinkId())) {
        UFont bold = restored;
        bold.setStyle(static_cast<std::int16_t>(restored.getStyle() | UFont::styleBold));
        port->setFont(bold);
    }
    if (!text.empty()) port->drawTextInRect(text.c_str(), cell, 0, 0);
    port->setFont(restored);
    return true;
}

bool ZspLinkPeerList::cellClicked(UDrawPort*, const URect& cell, int columnId, int row, bool) {
    ZspLink* link = ZspLink::get();
    if (link == nullptr || columnId != 1 || getView() == nullptr) return false;
    const std::vector<ZspLinkPeer> peers = link->copyPeers();
    if (row < 0 || row >= static_cast<int>(peers.size()) ||
        peers[static_cast<std::size_t>(row)].linkId != static_cast<std::int32_t>(link->getLinkId()))
        return false;
    auto* value = new UStringValue(link->getMachineName().c_str());
    value->setClient(this, nameTag);
    auto* edit = new UTextEdit(cell, 0, value, nullptr);
    value->release();
    getView()->setEditControl(edit);
    return true;
}

void ZspLinkPeerList::update(CmObject* sender, FChangeMessage message) {
    auto* value = dynamic_cast<UStringValue*>(sender);
    ZspLink* link = ZspLink::get();
    if (value == nullptr || value->getTag() != nameTag || message == 2 || link == nullptr) return;
    link->setName(value->getText().getChars());
    link->applySettings();
}
