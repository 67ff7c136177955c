#include "gui/layouts/UWindowLayout.h"

#include "collect/CmIterator.h"
#include "collect/FArchive.h"
#include "collect/FClass.h"
#include "collect/FStream.h"
#include "gui/layouts/UWindowFactory.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/layouts/UWindowState.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"
#include "gui/windows/UWindowPlane.h"

#include <algorithm>
#include <utility>

TARVEX_DEFINE_CLASS(UWindowLayout, FShared, 0)

// A window a layout reopened, with the index of its state.
struct UWindowLayout::Restored {
    int stateIndex { 0 };
    UWindow* window { nullptr };
};

namespace {

using Candidate = std::pair<UWindow*, UWindowFactory*>;

// The panels, then the document windows, each plane from its front.
std::vector<UWindow*> keptPlaneWindows() {
    std::vector<UWindow*> windows;
    UDesktop* desktop = UDesktop::get();
    if (!desktop) return windows;
    for (UWindowPlane* plane : { desktop->getPanelPlane(), desktop->getDocumentPlane() }) {
        const std::vector<UWindow*> inPlane = plane->getWindows();
        windows.insert(windows.end(), inPlane.begin(), inPlane.end());
    }
    return windows;
}

bool isInKeptPlane(const UWindow* window) {
    UDesktop* desktop = UDesktop::get();
    return desktop && (desktop->getPanelPlane()->holds(window) || desktop->getDocumentPlane()->holds(window));
}

// Every window comes after its owner window, so that restoring makes owners first.
void orderAfterOwners(std::vector<Candidate>& candidates) {
    const UDesktop* desktop = UDesktop::get();
    // Owner chains have no cycles; the bound only keeps a damaged tree from looping.
    std::size_t rounds = candidates.size() * candidates.size() + 1;
    for (bool moved = true; moved && rounds > 0; --rounds) {
        moved = false;
        for (std::size_t i = 0; i < candidates.size() && !moved; ++i) {
            const UWindow* owner = candidates[i].first->getOwnerWindow();
            if (!owner || owner == desktop) continue;
            const auto ownerAt = std::find_if(candidates.begin() + static_cast<std::ptrdiff_t>(i) + 1, candidates.end(),
                                              [owner](const Candidate& c) { return c.first == owner; });
            if (ownerAt == candidates.end()) continue;
            const Candidate moving = candidates[i];
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
            candidates.push_back(moving);
            moved = true;
        }
    }
}

}  // namespace

UWindowLayout::UWindowLayout() {
    states.setOwnership(CmContainer::Ownership::owns);
}

UWindowLayout::UWindowLayout(const UWindowLayout& other)
    : FShared(other), name(other.name), stackingOrder(other.stackingOrder), flags(other.flags) {
    states.addAll(&other.states);
}

UWindowState* UWindowLayout::getStateAt(int index) const {
    return static_cast<UWindowState*>(states.at(index));
}

UWindowState* UWindowLayout::findState(const CmText& key) const {
    for (auto it = states.createIterator(); !it->isDone();) {
        auto* state = static_cast<UWindowState*>(it->next());
        if (state->getName() == key) return state;
    }
    return nullptr;
}

// ---- Storing -------------------------------------------------------------------------------

bool UWindowLayout::storeWindows(CmObject* owner) {
    states.removeAll();
    stackingOrder.clear();
    reservedWindow = nullptr;
    reservedState = nullptr;
    flags |= arrangementFlag;
    UWindowManager* manager = UWindowManager::getInstance();
    std::vector<UWindow*> stacking;
    std::vector<Candidate> candidates;
    for (UWindow* window : keptPlaneWindows()) {
        if (UWindowFactory* factory = manager->findFactoryForWindow(window)) {
            stacking.push_back(window);
            candidates.emplace_back(window, factory);
        }
    }
    orderAfterOwners(candidates);
    std::vector<UWindow*> stored;
    for (const auto& [window, factory] : candidates) {
        CmText key;
        if (!factory->describeWindow(window, key)) continue;
        auto* state = new UWindowState(key.getChars());
        if (state->capture(window, owner)) {
            states.add(state);
            stored.push_back(window);
        } else {
            state->release();
        }
    }
    for (UWindow* window : stacking) {
        const auto at = std::find(stored.begin(), stored.end(), window);
        if (at != stored.end()) stackingOrder.push_back(static_cast<std::int32_t>(at - stored.begin()));
    }
    return true;
}

// ---- Applying ------------------------------------------------------------------------------

bool UWindowLayout::apply(CmObject* owner) {
    if (!hasArrangement()) return false;
    UWindowManager* manager = UWindowManager::getInstance();
    manager->setApplyingLayout(this);
    // A reserved window that went meanwhile is made again from its state.
    if (reservedWindow && !isInKeptPlane(reservedWindow)) {
        reservedWindow = nullptr;
        reservedState = nullptr;
    }
    std::vector<UWindow*> closing;
    for (UWindow* window : keptPlaneWindows()) {
        if (window == reservedWindow) continue;
        UWindowFactory* factory = manager->findFactoryForWindow(window);
        if (!factory || !factory->isInScope(window, owner)) continue;
        if (window->isMaximized()) window->maximize(false);
        closing.push_back(window);
    }
    manager->setFlag(UWindowManager::applyingFlag, true);
    std::vector<Restored> restored;
    UWindow* maximized = nullptr;
    for (int i = 0; i < states.getCount(); ++i) {
        UWindowState* state = getStateAt(i);
        UWindow* window = nullptr;
        if (state == reservedState && reservedWindow) {
            window = reservedWindow;
            reservedWindow = nullptr;
            reservedState = nullptr;
        } else {
            window = state->restore(owner);
        }
        if (!window) continue;
        closing.erase(std::remove(closing.begin(), closing.end(), window), closing.end());
        restored.push_back({ i, window });
        if (window->isMaximized()) maximized = window;
    }
    closeReplacedWindows(closing);
    stackRestoredWindows(restored, maximized);
    manager->setApplyingLayout(nullptr);
    return true;
}

void UWindowLayout::closeReplacedWindows(std::vector<UWindow*>& candidates) {
    // Closing one window may take others (its owned windows) along.
    for (UWindow* window : candidates) {
        if (isInKeptPlane(window)) window->close();
    }
}

void UWindowLayout::stackRestoredWindows(const std::vector<Restored>& restored, UWindow* maximized) {
    std::vector<UWindow*> ordered;
    const auto take = [&](const Restored& entry) {
        if (!entry.window->isMinimized()) ordered.push_back(entry.window);
    };
    if (stackingOrder.empty()) {
        std::for_each(restored.begin(), restored.end(), take);
    } else {
        for (std::int32_t index : stackingOrder) {
            const auto at = std::find_if(restored.begin(), restored.end(),
                                         [index](const Restored& entry) { return entry.stateIndex == index; });
            if (at != restored.end()) take(*at);
        }
    }
    std::vector<UWindow*> panels;
    std::vector<UWindow*> documents;
    for (UWindow* window : ordered) (window->isKindOf("UPanel") ? panels : documents).push_back(window);
    UDesktop* desktop = UDesktop::get();
    // Brought forward last to first, so that the first ends in front.
    const auto bringForward = [](const std::vector<UWindow*>& windows, UWindowPlane* plane) {
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (plane->holds(*it)) (*it)->select();
        }
    };
    if (!maximized) bringForward(documents, desktop->getDocumentPlane());
    bringForward(panels, desktop->getPanelPlane());
    UWindowManager::getInstance()->setFlag(UWindowManager::applyingFlag, false);
    if (maximized) {
        UWindowPlane* plane = desktop->getDocumentPlane();
        if (plane->holds(maximized)) {
            plane->removeSubview(maximized);
            plane->addSubview(maximized);
        }
        maximized->maximize(true);
    } else {
        for (std::size_t i = 0; i < documents.size(); ++i) documents[i]->setHilited(i == 0);
    }
}

bool UWindowLayout::reopenWindow(CmObject* owner, UWindow* window) {
    UWindowManager* manager = UWindowManager::getInstance();
    UWindowFactory* factory = manager->findFactoryForWindow(window);
    if (!factory) return false;
    manager->setApplyingLayout(this);
    CmText key;
    UWindowState* state = factory->describeWindow(window, key) ? findState(key) : nullptr;
    if (!state) {
        manager->setApplyingLayout(nullptr);
        return false;
    }
    reservedWindow = window;
    reservedState = state;
    manager->setFlag(UWindowManager::applyingFlag, true);
    if (UWindow* reopened = state->restore(owner)) reopened->select();
    manager->setFlag(UWindowManager::applyingFlag, false);
    manager->setApplyingLayout(nullptr);
    return true;
}

// ---- Options -------------------------------------------------------------------------------

bool UWindowLayout::includesOption(int index) const {
    return index >= 0 && index < maxOptions && (flags & (1u << (optionShift + index)));
}

void UWindowLayout::setIncludesOption(int index, bool on) {
    if (index < 0 || index >= maxOptions) return;
    setFlag(static_cast<std::uint16_t>(1u << (optionShift + index)), on);
}

void UWindowLayout::copyOptionDefaults() {
    const UWindowManager* manager = UWindowManager::getInstance();
    for (int i = 0; i < manager->getOptionCount(); ++i) setIncludesOption(i, manager->getOptionDefault(i));
}

// ---- Stored form ---------------------------------------------------------------------------

bool UWindowLayout::readStates(FArchive* archive, std::int16_t streamVersion) {
    std::int32_t count = 0;
    if (!archive->getStream()->readInt32(count) || count < 0 || count > maxStates) return false;
    states.removeAll();
    reservedWindow = nullptr;
    reservedState = nullptr;
    for (std::int32_t i = 0; i < count; ++i) {
        auto* state = new UWindowState;
        state->setFormatVersion(streamVersion);
        if (!state->readFrom(archive)) {
            state->release();
            return false;
        }
        states.add(state);
    }
    return true;
}

bool UWindowLayout::readFrom(FArchive* archive) {
    FStream* stream = archive->getStream();
    std::int32_t version = 0;
    if (!stream->readInt32(version) || version < 0 || version > formatVersion) return false;
    std::int16_t streamVersion = 0;
    if (version >= 3 && !stream->readInt16(streamVersion)) return false;
    if (!name.readFromArchive(archive) || !readStates(archive, streamVersion)) return false;
    stackingOrder.clear();
    if (version == 0) return true;
    std::int32_t count = 0;
    if (!stream->readInt32(count) || count < 0 || count > states.getCount()) return false;
    stackingOrder.resize(static_cast<std::size_t>(count));
    if (count > 0 && !stream->readInt32s(stackingOrder.data(), count)) return false;
    if (version == 1) {
        flags |= arrangementFlag;
        return true;
    }
    std::int16_t stored = 0;
    if (!stream->readInt16(stored)) return false;
    flags = static_cast<std::uint16_t>(stored);
    return true;
}

bool UWindowLayout::writeTo(FArchive* archive) const {
    FStream* stream = archive->getStream();
    bool written = stream->writeInt32(formatVersion) && stream->writeInt16(stateFormatVersion) &&
                   name.writeToArchive(archive) && stream->writeInt32(states.getCount());
    for (int i = 0; written && i < states.getCount(); ++i) written = getStateAt(i)->writeTo(archive);
    const auto count = static_cast<std::int32_t>(stackingOrder.size());
    return written && stream->writeInt32(count) && (count == 0 || stream->writeInt32s(stackingOrder.data(), count)) &&
           stream->writeInt16(static_cast<std::int16_t>(flags));
}
