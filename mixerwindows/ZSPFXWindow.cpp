#include "mixerwindows/ZSPFXWindow.h"

#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPoint.h"
#include "gui/resources/UBitmap.h"
#include "gui/views/UImage.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UDesktop.h"
#include "mixerwindows/JQFXRack.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "storage/FDefaultPool.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspmixer/ZSPMixerDevice.h"

TARVEX_DEFINE_CLASS(ZSPFXWindow, GEditor, 0)
TARVEX_DEFINE_CLASS(ZSPMFXWindow, ZSPFXWindow, 0)
TARVEX_DEFINE_CLASS(ZSPSynFXWindow, ZSPFXWindow, 0)

namespace {

using B = JQMixerBitmaps;

UTranslationRecord ZSPFXWindowSendTitle { "ZSP Send Effects" };
UTranslationRecord ZSPFXWindowMasterTitle { "ZSP Master Effects" };
UTranslationRecord ZSPFXWindowInstrumentTitle { "ZSP Instruments" };
UTranslationRecord ZSPFXWindowMasterGain { ZSPFXWindow::masterGainText };

constexpr int ZSPFXWindowLabelFont { 2 };
constexpr int ZSPFXWindowLabelInset { 3 };

struct ZSPFXWindowKind {
    int kind;
    int window;
    const char* section;
    UPoint first;
};

const ZSPFXWindowKind ZSPFXWindowKinds[] {
    { ANEffect::slotSend, ZSPMixerDevice::sendEffectsWindow, "FXWindow", UPoint(200, 300) },
    { ANEffect::slotMasterInsert, ZSPMixerDevice::masterEffectsWindow, "MFXWindow", UPoint(400, 300) },
    { ANEffect::slotInstrument, ZSPMixerDevice::instrumentsWindow, "SFXWindow", UPoint(400, 300) },
};

const ZSPFXWindowKind* ZSPFXWindowKindOf(int kind) {
    for (const ZSPFXWindowKind& entry : ZSPFXWindowKinds)
        if (entry.kind == kind) return &entry;
    return nullptr;
}

const FInitializer ZSPFXWindowStartUpHook(&ZSPFXWindow::startUp, ZSPFXWindow::hookName);
const FTerminator ZSPFXWindowShutDownHook(&ZSPFXWindow::shutDown, ZSPFXWindow::hookName);

}  // namespace

bool ZSPFXWindow::startUp() {
    ZSPMixerDevice::setEffectRackMaker(&ZSPFXWindow::open, &ZSPFXWindow::refreshWindow);
    // The first places are written only where none is stored.
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (pool == nullptr) return true;
    for (const ZSPFXWindowKind& entry : ZSPFXWindowKinds)
        if (pool->getObject(entry.section, ZSPFXWindow::locationKey, "UPoint") == nullptr)
            pool->setObject(entry.section, ZSPFXWindow::locationKey, new UPoint(entry.first));
    return true;
}

bool ZSPFXWindow::shutDown() {
    ZSPMixerDevice::setEffectRackMaker(nullptr, nullptr);
    B::releaseAll();
    return true;
}

const char* ZSPFXWindow::sectionOf(int kind) {
    const ZSPFXWindowKind* entry = ZSPFXWindowKindOf(kind);
    return entry != nullptr ? entry->section : nullptr;
}

const char* ZSPFXWindow::classOf(int kind) {
    switch (kind) {
    case ANEffect::slotMasterInsert: return ZSPMixerDevice::masterEffectsWindowClass;
    case ANEffect::slotInstrument: return ZSPMixerDevice::instrumentsWindowClass;
    default: return ZSPMixerDevice::sendEffectsWindowClass;
    }
}

CmObject* ZSPFXWindow::open(ZSPMixerDevice*, int window) {
    int kind = -1;
    for (const ZSPFXWindowKind& entry : ZSPFXWindowKinds)
        if (entry.window == window) kind = entry.kind;
    if (kind < 0) return nullptr;
    if (UDesktop* desktop = UDesktop::get())
        if (UWindow* existing = desktop->findWindow(classOf(kind), nullptr)) {
            existing->select();
            return existing;
        }
    switch (kind) {
    case ANEffect::slotMasterInsert: return new ZSPMFXWindow(ZSPMFXWindow::Built {});
    case ANEffect::slotInstrument: return new ZSPSynFXWindow(ZSPSynFXWindow::Built {});
    default: return new ZSPFXWindow(kind);
    }
}

void ZSPFXWindow::refreshWindow(UWindow* window) {
    if (auto* rack = dynamic_cast<ZSPFXWindow*>(window)) rack->refresh();
}

ZSPFXWindow::ZSPFXWindow(int newKind) : ZSPFXWindow(newKind, Unbuilt {}) {
    build();
}

ZSPFXWindow::ZSPFXWindow(int newKind, Unbuilt) : GEditor(URect(0, 0, 150, 150), windowStyle), kind(newKind) {
}

ZSPMFXWindow::ZSPMFXWindow(Built) : ZSPFXWindow(ANEffect::slotMasterInsert, Unbuilt {}) {
    build();
}

ZSPSynFXWindow::ZSPSynFXWindow(Built) : ZSPFXWindow(ANEffect::slotInstrument, Unbuilt {}) {
    build();
}

void ZSPFXWindow::build() {
    switch (kind) {
    case ANEffect::slotMasterInsert: setTitle(getTranslatedString(&ZSPFXWindowMasterTitle)); break;
    case ANEffect::slotInstrument: setTitle(getTranslatedString(&ZSPFXWindowInstrumentTitle)); break;
    default: setTitle(getTranslatedString(&ZSPFXWindowSendTitle)); break;
    }
    UPoint location(defaultLeft, defaultTop);
    if (FDefaultPool* pool = FDefaultPool::getGlobal(); pool != nullptr && sectionOf(kind) != nullptr)
        if (auto* stored = dynamic_cast<UPoint*>(pool->getObject(sectionOf(kind), locationKey, "UPoint")))
            location = *stored;
    setLocation(location);
    int top = 0;
    for (int slot = 0; slot < slots; ++slot) {
        if (kind == ANEffect::slotMasterInsert && slot == slotsAboveMasterGain) top = addMasterGain(top);
        addStrip(slot, top);
        top += JQFXRack::collapsedHeight;
    }
    refresh();
    show();
}

void ZSPFXWindow::addStrip(int slot, int top) {
    addSubview(new JQFXRack(URect(0, top, JQFXRack::width, top + JQFXRack::collapsedHeight), kind, nullptr, slot));
}

int ZSPFXWindow::addMasterGain(int top) {
    UBitmap* bitmap = B::get(masterGainBitmap);
    const int height = bitmap != nullptr ? bitmap->getHeight() : 0;
    auto* picture = new UImage(URect(0, top, JQFXRack::width, top + height), bitmap);
    auto* label = new ULabel(URect(0, ZSPFXWindowLabelInset, JQFXRack::width, height - ZSPFXWindowLabelInset),
                             getTranslatedString(&ZSPFXWindowMasterGain), 0, 0);
    if (const UScheme* scheme = UScheme::getCurrent()) label->setFont(scheme->getFont(ZSPFXWindowLabelFont));
    picture->addSubview(label);
    addSubview(picture);
    return top + height;
}

void ZSPFXWindow::refresh() {
    const AFxManager* manager = AFxManager::global();
    if (manager == nullptr) return;
    int top = 0;
    int slot = 0;
    int right = 0;
    for (UView* view = getFirstSubview(); view != nullptr; view = getNextSubview(view)) {
        if (auto* strip = dynamic_cast<JQFXRack*>(view)) {
            strip->build(manager->getEffect(kind, -1, slot) != nullptr);
            ++slot;
        }
        const URect frame = view->getFrame();
        view->setFrame(URect(frame.left, top, frame.right, top + frame.getHeight()), true);
        view->show();
        top += frame.getHeight();
        right = frame.right;
    }
    setSize(UPoint(right, top));
}

void ZSPFXWindow::frameMoved() {
    GEditor::frameMoved();
    if (!isVisible() || sectionOf(kind) == nullptr) return;
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
        UPoint location;
        getLocation(location);
        pool->setObject(sectionOf(kind), locationKey, new UPoint(location));
    }
}
