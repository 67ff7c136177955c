#include "ds2416/windows/DS2416MixerWindow.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "ds2416/DS2416BaseChannel.h"
#include "ds2416/DS2416ColumnConfig.h"
#include "ds2416/DS2416ColumnConfigEntry.h"
#include "ds2416/DS2416Device.h"
#include "ds2416/DS2416MixerSetup.h"
#include "ds2416/DS2416ViewConfigValue.h"
#include "ds2416/strips/DS2416AutomationStrip.h"
#include "ds2416/strips/DS2416MenuStrip.h"
#include "ds2416/strips/DS2416StripBitmaps.h"
#include "ds2416/windows/DS2416ConsolePanels.h"
#include "graphed/GAction.h"
#include "gui/application/UController.h"
#include "gui/controls/USwitch.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/USchemeOrDefault.h"
#include "gui/values/UIntValue.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(DS2416MixerWindow, GEditor, 0)

namespace {

using B = DS2416StripBitmaps;

constexpr std::uint16_t ds2416MixerSwitchStyle { 0x301 };
constexpr FChangeMessage ds2416MixerUserEdit { 1 };

bool ds2416MixerControlHeld() {
    UController* controller = UController::get();
    return controller && (controller->pollModifiers() & UController::controlBit);
}

const GAction* ds2416MixerEditAction(FMessage* message) {
    if (!message || !message->isId(GAction::submitMessage)) return nullptr;
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    return action && action->getCategory() == "Edit" ? action : nullptr;
}

int ds2416MixerScreenRight() {
    return UDesktop::getScreenRect().right;
}

}  // namespace

DS2416MixerWindow::DS2416MixerWindow(DS2416MixerSetup* setup, DS2416Device* device,
                                     const std::vector<DS2416BaseChannel*>& channels)
    : GEditor(setup->getFrame(), windowStyle),
      setup(setup),
      device(device),
      columns(&setup->getColumnConfig()),
      channels(channels) {
    setTitle(title);
    automationStrip = dynamic_cast<DS2416AutomationStrip*>(device->openWindow(DS2416Device::mixerFileMenuKind));
    if (automationStrip) addSubview(automationStrip);
    buildRows();
    for (int column = 0; column < getColumnCount(); ++column) buildColumn(column);
    faderView->getHorizontalScrollValue()->userSetValue(static_cast<int>(setup->getScrollPosition()));
    const int maxWidth = std::min(faderView->getFrame().left + menuRow->getWidth(), ds2416MixerScreenRight());
    setSizeLimits(URect(leastWidth, height, std::max(leastWidth, maxWidth), height));
    sectionsShown = new UIntValue(0, 1);
    sectionsShown->setValue(setup->isCollapsed() ? 0 : 1);
    sectionsShown->setClient(this, 0);
    if (ds2416MixerControlHeld() || sectionsShown->getValue() == 0) {
        auto* sections = new USwitch(URect(0, 0, 22, menuHeight), sectionsShown, B::get(sectionSwitchBitmap),
                                     ds2416MixerSwitchStyle);
        addSubview(sections);
    }
    layOutRows();
    show();
}

// The three rows in their scroll views right of the automation strip; the fader view's
// bar scrolls all three.
void DS2416MixerWindow::buildRows() {
    const int faderRowHeight = faderHeight + currentSchemeOrDefault().getMetric(barMetric);
    height = upperHeight + menuHeight + faderRowHeight;
    const int left = B::frameOf(B::automationStrip).getWidth();
    // At its least the console shows its automation strip and one column whole; narrower, it
    // would cut the strip's own title.
    leastWidth = left + columnWidth;
    upperRow = new URowColumn(URect(0, 0, 0, upperHeight), nullptr, URowColumn::layoutRow);
    menuRow = new URowColumn(URect(0, 0, 0, menuHeight), nullptr, URowColumn::layoutRow);
    faderRow = new URowColumn(URect(0, 0, 0, faderRowHeight), nullptr, URowColumn::layoutRow);
    const int width = setup->hasStoredSize() ? std::max(setup->getFrame().getWidth(), leastWidth) : leastWidth;
    setSizeLimits(URect(leastWidth, height, ds2416MixerScreenRight(), height));
    setSize(UPoint(width, height));
    setZoomRect(URect(leastWidth, height, ds2416MixerScreenRight(), height));
    const int right = std::max(left, getWidth());
    upperView = new UScrollView(URect(left, 0, right, upperHeight), 0, upperRow);
    menuView = new UScrollView(URect(left, upperHeight, right, upperHeight + menuHeight), 0, menuRow);
    faderView =
        new UScrollView(URect(left, upperHeight + menuHeight, right, height), UScrollView::horizontalBarFlag, faderRow);
    for (UScrollView* view : { upperView, menuView, faderView }) {
        view->setScrollUnits(columnWidth, 1);
        view->setAutosizeFlags(AutosizeKeepLeft | AutosizeKeepTop | AutosizeFollowRight);
        addSubview(view);
    }
    upperView->setHorizontalScrollValue(faderView->getHorizontalScrollValue());
    menuView->setHorizontalScrollValue(faderView->getHorizontalScrollValue());
}

void DS2416MixerWindow::buildColumn(int column) {
    DS2416BaseChannel* channel = channels[column];
    UValue* faderKind = channel->createViewConfigValue(faderSection);
    UValue* upperKind = channel->createViewConfigValue(upperSection);
    if (DS2416ColumnConfigEntry* entry = columns->find(channel->getChannelId())) {
        faderKind->setValue(entry->section0Kind);
        upperKind->setValue(entry->section1Kind);
    }
    faderKinds.push_back(faderKind);
    upperKinds.push_back(upperKind);
    auto* fader = static_cast<UView*>(channel->openWindow(faderKind->getValue()));
    faderRow->insertViewAt(fader, column);
    faderStrips.push_back(fader);
    auto* upper = static_cast<UView*>(channel->openWindow(upperKind->getValue()));
    upperRow->insertViewAt(upper, column);
    upperStrips.push_back(upper);
    faderKind->setClient(this, 0);
    upperKind->setClient(this, 0);
    auto* menu = new DS2416MenuStrip(URect(0, 0, upper->getWidth(), menuHeight), channel, this, upperKind, faderKind);
    menuRow->insertViewAt(menu, column);
    menuStrips.push_back(menu);
}

DS2416MixerWindow::~DS2416MixerWindow() {
    if (device) {
        UValue* write = device->getWriteValue();
        if (write && write->getValue() != 0) write->userSetValue(0);
    }
    if (sectionsShown) {
        sectionsShown->setClient(nullptr, 0);
        sectionsShown->release();
    }
    if (setup && faderView && faderView->getHorizontalScrollValue())
        setup->setScrollPosition(static_cast<std::uint32_t>(faderView->getHorizontalScrollValue()->getValue()));
    for (auto* kinds : { &upperKinds, &faderKinds }) {
        for (UValue* value : *kinds) {
            value->setClient(nullptr, 0);
            value->release();
        }
    }
}

UValue* DS2416MixerWindow::getKindValue(int column, int section) const {
    const std::vector<UValue*>& kinds = section == upperSection ? upperKinds : faderKinds;
    return column >= 0 && column < static_cast<int>(kinds.size()) ? kinds[column] : nullptr;
}

// Both sections of a column keep one width: the narrow kind is each value's minimum.
int DS2416MixerWindow::partnerKind(const UValue* changed, int kind, const UValue* partner) {
    if (kind == changed->getMin()) return partner->getMin();
    if (partner->getValue() == partner->getMin()) return partner->getMin() + 1;
    return partner->getValue();
}

void DS2416MixerWindow::replaceStrip(URowColumn* row, std::vector<UView*>& strips, int column, int kind) {
    row->setLayoutSuspended(true);
    row->removeSubview(strips[column]);
    strips[column]->release();
    row->setLayoutSuspended(false);
    auto* strip = static_cast<UView*>(channels[column]->openWindow(kind));
    row->insertViewAt(strip, column);
    strips[column] = strip;
}

void DS2416MixerWindow::fitMenuStrip(int column) {
    const int width = upperStrips[column]->getWidth();
    DS2416MenuStrip* menu = menuStrips[column];
    if (menu->getWidth() == width) return;
    URect frame = menu->getFrame();
    frame.right = frame.left + width;
    menu->setFrame(frame, true);
    menuRow->layout();
}

void DS2416MixerWindow::applyKinds(int column, int upperKind, int faderKind) {
    const struct {
        int kind;
        UValue* value;
        URowColumn* row;
        std::vector<UView*>* strips;
    } sections[] { { upperKind, upperKinds[column], upperRow, &upperStrips },
                   { faderKind, faderKinds[column], faderRow, &faderStrips } };
    for (const auto& section : sections) {
        if (section.kind == noKind || section.value->constrain(section.kind) != section.kind) continue;
        replaceStrip(section.row, *section.strips, column, section.kind);
        section.value->setValue(section.kind);
    }
    fitMenuStrip(column);
    columns->set(channels[column]->getChannelId(), faderKinds[column]->getValue(), upperKinds[column]->getValue());
}

void DS2416MixerWindow::kindChosen(UValue* value, int section) {
    const std::vector<UValue*>& own = section == upperSection ? upperKinds : faderKinds;
    const std::vector<UValue*>& other = section == upperSection ? faderKinds : upperKinds;
    const int chosen = indexOf(own, value);
    const int kind = value->getValue();
    const bool everyColumn = ds2416MixerControlHeld();
    for (int column = 0; column < getColumnCount(); ++column) {
        if (column != chosen && !everyColumn) continue;
        const int partner = partnerKind(own[column], kind, other[column]);
        if (section == upperSection) {
            applyKinds(column, kind, partner);
        } else {
            applyKinds(column, partner, kind);
        }
    }
    limitWidthToColumns();
}

// The widest window shows every column and no more.
void DS2416MixerWindow::limitWidthToColumns() {
    URect limits;
    getSizeLimits(limits);
    limits.right = std::min(faderView->getFrame().left + menuRow->getWidth(), ds2416MixerScreenRight());
    setSizeLimits(limits);
    if (getWidth() > limits.right) setSize(UPoint(limits.right, getHeight()));
}

int DS2416MixerWindow::indexOf(const std::vector<UValue*>& values, const CmObject* value) const {
    const auto found = std::find(values.begin(), values.end(), value);
    return found == values.end() ? -1 : static_cast<int>(found - values.begin());
}

void DS2416MixerWindow::update(CmObject* sender, FChangeMessage message) {
    if (sender && sender == sectionsShown) {
        layOutRows();
        return;
    }
    const bool upper = indexOf(upperKinds, sender) >= 0;
    if ((upper || indexOf(faderKinds, sender) >= 0) && message == ds2416MixerUserEdit) {
        kindChosen(static_cast<UValue*>(sender), upper ? upperSection : faderSection);
        return;
    }
    GEditor::update(sender, message);
}

int DS2416MixerWindow::handleMessage(FMessage* message) {
    if (const GAction* action = ds2416MixerEditAction(message); action && device) {
        if (action->getName() == "Copy" || action->getName() == "Paste") return device->handleMessage(message);
        if (action->getName() == "Open") {
            DS2416ConsolePanels::showChannelWindow(device, false);
            return 1;
        }
    }
    return GEditor::handleMessage(message);
}

// Hidden, the upper row stops following the bar; the window is exactly as high as
// the rows shown.
void DS2416MixerWindow::layOutRows() {
    URect upper = upperView->getFrame();
    URect menu = menuView->getFrame();
    URect fader = faderView->getFrame();
    const bool shown = !sectionsShown || sectionsShown->getValue() != 0;
    const int menuTop = shown ? upperHeight : 0;
    if (shown) {
        upperView->setHorizontalScrollValue(faderView->getHorizontalScrollValue());
        upperView->show();
    } else {
        auto* own = new UIntValue(0, 0);
        upperView->setHorizontalScrollValue(own);
        own->release();
        upperView->hide();
    }
    menu.offset(0, menuTop - menu.top);
    fader.offset(0, menuTop + menuHeight - fader.top);
    menuView->setFrame(menu, true);
    faderView->setFrame(fader, true);
    upperView->setFrame(upper, true);
    const int fixed = fader.bottom + 1;
    URect limits;
    getSizeLimits(limits);
    limits.top = fixed;
    limits.bottom = fixed;
    setSizeLimits(limits);
    URect zoom;
    getZoomRect(zoom);
    zoom.top = fixed;
    zoom.bottom = fixed;
    setZoomRect(zoom);
    setSize(UPoint(getWidth(), fixed));
    // Collapsed, the console holds the strip's automation and meter sections; its effects
    // and file sections come back with the upper row.
    if (automationStrip) automationStrip->fitHeight(fixed);
}

void DS2416MixerWindow::storeFrame() {
    if (!setup || !isVisible()) return;
    UPoint location;
    getLocation(location);
    setup->setFrame(URect(location.x, location.y, location.x + getWidth(), location.y + getHeight()));
}

void DS2416MixerWindow::frameMoved() {
    GEditor::frameMoved();
    storeFrame();
}

// Whole columns right of the automation strip, never past the widest.
bool DS2416MixerWindow::layoutSubviews(const URect& oldClientRect) {
    const bool done = GEditor::layoutSubviews(oldClientRect);
    if (!faderView || !isVisible()) return done;
    const int x = faderView->getFrame().left;
    URect limits;
    getSizeLimits(limits);
    const int snapped = std::min(x + (getWidth() - x + columnWidth / 2) / columnWidth * columnWidth, limits.right);
    if (snapped != getWidth()) setSize(UPoint(snapped, getHeight()));
    storeFrame();
    return done;
}
