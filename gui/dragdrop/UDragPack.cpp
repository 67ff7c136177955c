#include "gui/dragdrop/UDragPack.h"

#include "collect/FClass.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/dragdrop/UConverter.h"
#include "gui/dragdrop/UDragDropSource.h"
#include "gui/dragdrop/UDragFeedback.h"
#include "gui/dragdrop/UDragLoop.h"
#include "gui/dragdrop/UTextFilter.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UPen.h"
#include "gui/views/UView.h"
#include "gui/windows/UWindow.h"
#include "platform/win/WindowSystem.h"
#include "storage/FFileStream.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"

#include <cstdlib>
#include <cstring>
#include <string>

TARVEX_DEFINE_CLASS(UDragPack, UDataPackage, 0)

namespace {

std::uint16_t flagsFromOptions(int options) {
    std::uint16_t flags = 0;
    if (options & UDragPack::optionAxis) flags |= UDragPack::axisFlag;
    if (options & UDragPack::optionAxisAlternate) flags |= UDragPack::axisAlternateFlag;
    if (options & UDragPack::optionAxisAlways) flags |= UDragPack::axisAlwaysFlag;
    if (options & UDragPack::optionSourceMoves) flags |= UDragPack::sourceMovesFlag;
    return flags;
}

// The characters after the last dot of the file's name; empty without a dot.
std::string extensionOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

UPoint mousePosition() {
    UController* controller = UController::get();
    return controller ? controller->getMousePosition() : UPoint();
}

}  // namespace

UDragPack::UDragPack() = default;

UDragPack::UDragPack(CmObject* object, UView* sourceView, int options)
    : sourceView(sourceView), dropSource(std::make_unique<UDragDropSource>()), flags(flagsFromOptions(options)) {
    currentDragPack = this;
    if (UController* controller = UController::get()) pressPoint = controller->getLastClickPosition();
    lastPoint = pressPoint;
    startPoint = pressPoint;
    if (sourceView) sourceView->screenToLocal(startPoint);
    if (object) addObject(object);
}

UDragPack::UDragPack(const win::DropData& foreign) : foreign(foreign), flags(foreignFlag) {
    currentDragPack = this;
    droppedPaths.resize(foreign.files.size(), nullptr);
}

UDragPack::~UDragPack() {
    delete feedback;
    for (FNPath* path : droppedPaths) {
        if (path) path->release();
    }
    if (currentDragPack == this) currentDragPack = nullptr;
}

int UDragPack::handleMessage(FMessage* message) {
    return message->isId(UController::idleTickMessage) ? 1 : 0;
}

int UDragPack::doDragDrop() {
    if (!dropSource) return resultNone;
    UDragLoop::run(this, dropSource.get());
    return dropResult;
}

void UDragPack::setDragRect(const URect& rect) {
    dragRect = rect;
    grabOffset = startPoint.minus(rect.getTopLeft());
}

// ---- Following the mouse -------------------------------------------------------------------

void UDragPack::beginDrop(const win::DropData* foreign, UWindow* window, const UPoint&) {
    UDragPack* pack = currentDragPack;
    if (pack) {
        pack->retain();
    } else if (foreign) {
        pack = new UDragPack(*foreign);
    } else {
        return;
    }
    pack->targetWindow = window;
}

void UDragPack::dragOver(const UPoint& point) {
    if (!targetWindow) return;
    UController* controller = UController::get();
    const int modifiers = controller ? controller->pollModifiers() : 0;
    if (UView* target = targetView) {
        UPoint local = point;
        target->screenToLocal(local);
        URect visible;
        if (target->getVisibleClientRect(visible) && visible.contains(local) && target->getWindow() == targetWindow) {
            UPoint constrained = point;
            constrainToAxis(constrained, modifiers);
            UPoint inTarget = constrained;
            target->screenToLocal(inTarget);
            setFlag(canDropFlag, target->dragOver(inTarget, this));
            if (canDrop() && feedback) {
                if (flags & feedbackShownFlag) {
                    if (!constrained.equals(lastPoint)) feedback->move(this, target, constrained);
                } else {
                    lastPoint = constrained;
                    feedback->show(this, target);
                    flags |= feedbackShownFlag;
                }
            } else if (!canDrop()) {
                hideDropFeedback();
            }
            lastPoint = constrained;
            autoScroll(target, constrained);
            return;
        }
        leaveTarget(local);
    }
    UPoint inWindow = point;
    targetWindow->screenToLocal(inWindow);
    findTarget(targetWindow, inWindow);
}

void UDragPack::leaveTarget(const UPoint& local) {
    UView* target = targetView;
    target->dragLeave(local, this);
    hideDropFeedback();
    hideFeedback();
    removeFeedback();
    setFlag(canDropFlag, false);
    if (target != sourceView) scroller.dragEnded();
    targetView = nullptr;
    setFlag(xLockedFlag | yLockedFlag, false);
}

// Over its source view a drag may keep to one axis: the one the mouse first
// moved along more, chosen while Control is held (or on every move).
void UDragPack::constrainToAxis(UPoint& point, int modifiers) {
    if (!(flags & (axisFlag | axisAlternateFlag)) || targetView != sourceView || !sourceView) return;
    if ((flags & axisAlwaysFlag) || (modifiers & UController::controlBit)) {
        if (flags & axisAlwaysFlag) setFlag(xLockedFlag | yLockedFlag, false);
        if (!(flags & (xLockedFlag | yLockedFlag))) {
            UPoint mouse = mousePosition();
            sourceView->screenToLocal(mouse);
            const bool moreSideways = std::abs(mouse.y - startPoint.y) < std::abs(mouse.x - startPoint.x);
            flags |= moreSideways ? yLockedFlag : xLockedFlag;
        }
    } else {
        setFlag(xLockedFlag | yLockedFlag, false);
    }
    UPoint start = startPoint;
    sourceView->localToScreen(start);
    if (flags & xLockedFlag) point.x = start.x;
    if (flags & yLockedFlag) point.y = start.y;
}

// While the mouse rests near the edge of the scroll view around the target
// with a button held, the view scrolls a step each tick. Input waits for
// the drag loop meanwhile.
void UDragPack::autoScroll(UView* target, const UPoint& point) {
    UController* controller = UController::get();
    win::WindowSystem* system = win::WindowSystem::get();
    if (!controller || !system) return;
    const UPoint restingAt = controller->getMousePosition();
    while (controller->getMouseButtons() != 0 && scroller.computeAutoScroll(target)) {
        const bool dropWasPossible = canDrop();
        if (flags & feedbackShownFlag) hideDropFeedback();
        scroller.applyAutoScroll();
        if (dropWasPossible) showDropFeedback(target);
        UPoint inTarget = point;
        target->screenToLocal(inTarget);
        setFlag(canDropFlag, target->dragOver(inTarget, this));
        if (canDrop()) {
            showDropFeedback(target);
        } else {
            hideDropFeedback();
        }
        if (!controller->getMousePosition().equals(restingAt)) break;
        system->waitForInput(UController::tickPeriod);
        UDragLoop::handleOutput();
    }
}

bool UDragPack::findTarget(UView* view, const UPoint& point) {
    if (!view || view->isDisabled()) return false;
    URect visible;
    if (view->getVisibleClientRect(visible) && visible.contains(point)) {
        targetView = view;
        if (view->dragEnter(point, this)) {
            setFlag(canDropFlag, view->dragOver(point, this));
            lastPoint = mousePosition();
            if (canDrop()) showDropFeedback(view);
            return true;
        }
        targetView = nullptr;
    }
    if (!view->getSubviews()) return false;
    for (UView* subview = view->getLastSubview(); subview; subview = view->getPreviousSubview(subview)) {
        UPoint inSubview = point;
        subview->superviewToLocal(inSubview);
        if (findTarget(subview, inSubview)) return true;
    }
    return false;
}

void UDragPack::endDrag(const UPoint& point) {
    if (UView* target = targetView) {
        UPoint local = point;
        target->screenToLocal(local);
        target->dragLeave(local, this);
        if (canDrop()) hideDropFeedback();
        hideFeedback();
        removeFeedback();
        if (target != sourceView && dropResult == resultNone) scroller.dragEnded();
        targetView = nullptr;
    }
    targetWindow = nullptr;
    scroller.reset();
    setFlag(canDropFlag, false);
    release();
}

void UDragPack::forgetTargetWindow() {
    delete feedback;
    feedback = nullptr;
    setFlag(feedbackShownFlag | canDropFlag, false);
    outlineWindow = {};
    targetView = nullptr;
    targetWindow = nullptr;
    scroller.reset();
    release();
}

// ---- Feedback ------------------------------------------------------------------------------

void UDragPack::setFeedback(UDragFeedback* newFeedback) {
    const bool shown = flags & feedbackShownFlag;
    if (feedback) {
        if (shown) feedback->hide(this, targetView);
        delete feedback;
    }
    feedback = newFeedback;
    if (shown && feedback) feedback->show(this, targetView);
}

void UDragPack::removeFeedback() {
    if (!feedback) return;
    const bool shown = flags & feedbackShownFlag;
    if (shown) feedback->hide(this, targetView);
    delete feedback;
    feedback = nullptr;
    if (shown) toggleDefaultFeedback();
}

void UDragPack::showFeedback() {
    if (flags & feedbackShownFlag) return;
    if (feedback) {
        feedback->show(this, targetView);
    } else {
        toggleDefaultFeedback();
    }
    flags |= feedbackShownFlag;
}

void UDragPack::hideFeedback() {
    if (!(flags & feedbackShownFlag)) return;
    if (feedback) {
        feedback->hide(this, targetView);
    } else {
        toggleDefaultFeedback();
    }
    setFlag(feedbackShownFlag, false);
}

void UDragPack::showDropFeedback(UView* view) {
    if (!feedback || (flags & feedbackShownFlag)) return;
    feedback->show(this, view);
    flags |= feedbackShownFlag;
}

void UDragPack::hideDropFeedback() {
    if (!feedback || !(flags & feedbackShownFlag)) return;
    feedback->hide(this, targetView);
    setFlag(feedbackShownFlag, false);
}

// The outline is drawn with a not-xor pen into the window under the drag,
// so drawing it again where it was takes it away.
void UDragPack::toggleDefaultFeedback() {
    const bool erasing = static_cast<bool>(outlineWindow);
    if (!erasing) {
        UWindow* window = targetView ? targetView->getWindow() : targetWindow;
        if (!window && sourceView) window = sourceView->getWindow();
        if (!window || !window->getHandle()) return;
        outlineRect = URect(dragRect.getWidth(), dragRect.getHeight());
        outlineRect.moveTo(lastPoint.minus(grabOffset));
        outlineWindow = window->getHandle();
    }
    if (UWindow* window = UWindow::fromHandle(outlineWindow)) {
        UPoint topLeft = outlineRect.getTopLeft();
        window->screenToLocal(topLeft);
        URect local = outlineRect;
        local.moveTo(topLeft);
        UPen pen(UColor::Named::black);
        pen.setMode(UPen::modeNotXor);
        pen.setStyle(outlineStyle);
        pen.setWidth(outlineWidth);
        UDrawPort port(window);
        port.setPen(pen);
        port.frameRect(local);
    }
    if (erasing) outlineWindow = {};
}

// ---- Objects ---------------------------------------------------------------------------------

int UDragPack::getCount() const {
    if (!isForeign()) return UDataPackage::getCount();
    return hasFiles() ? static_cast<int>(foreign.files.size()) : 1;
}

CmObject* UDragPack::getObjectAt(int kind, int index, const FFileType* fileType, const char* className) {
    if (!isForeign()) return UDataPackage::getObjectAt(kind, index, fileType, className);
    if (isPathClass(className) || kind == kindPath) return droppedPath(index);
    if (kind != kindObject) return nullptr;
    return hasFiles() ? readDroppedFile(index, className) : readDroppedText(index, className);
}

bool UDragPack::testObject(int kind, int index, const FFileType* fileType, const char* className) {
    if (!isForeign() || index < 0) return UDataPackage::testObject(kind, index, fileType, className);
    if (isPathClass(className)) return hasFiles();
    switch (kind) {
    case kindFile: {
        if (index >= static_cast<int>(foreign.files.size())) return false;
        const std::string extension = extensionOf(foreign.files[index]);
        if (extension.empty() || extension.size() + 1 >= static_cast<std::size_t>(maxDroppedExtension)) return false;
        const FFileType type(nullptr, nullptr, extension.c_str());
        return type.matches(fileType);
    }
    case kindObject: return className && std::strcmp(className, textClassName) == 0 && offersText();
    case kindPath: return hasFiles();
    default: return false;
    }
}

// A dropped symbolic link stands for what it points to.
FNPath* UDragPack::droppedPath(int index) {
    if (index < 0 || index >= static_cast<int>(droppedPaths.size())) return nullptr;
    if (!droppedPaths[index]) {
        auto* path = new FNPath(foreign.files[index].c_str(), FNPath::fileKind);
        FFileSystem* files = FFileSystem::getCurrent();
        if (files && files->isKindOf("FNFileSystem")) {
            auto* native = static_cast<FNFileSystem*>(files);
            if (!native->resolveShortcutPath(path)) native->folderExists(path);
        }
        droppedPaths[index] = path;
    }
    return droppedPaths[index];
}

// The dropped text comes as the lines the other program gave.
CmObject* UDragPack::readDroppedText(int index, const char* className) {
    const UConverter* converter = UConverter::getCurrent();
    if (!converter || !className || std::strcmp(className, textClassName) != 0 || !offersText()) return nullptr;
    std::string text;
    for (const std::string& line : foreign.texts) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    auto* stream = new FMemoryStream(text.data(), static_cast<int>(text.size()));
    stream->setContentType(&UTextFilter::getTextFileType());
    CmObject* object = converter->readObject(stream, className);
    stream->release();
    setConverted(index, object);
    return object;
}

CmObject* UDragPack::readDroppedFile(int index, const char* className) {
    const UConverter* converter = UConverter::getCurrent();
    FFileSystem* files = FFileSystem::getCurrent();
    FNPath* path = droppedPath(index);
    if (!converter || !files || !path || !className) return nullptr;
    const std::string extension = extensionOf(path->fullPath().getChars());
    const FFileType type(nullptr, nullptr, extension.c_str());
    if (!converter->canReadObject(&type, className)) return nullptr;
    FFileStream* stream = files->openFile(path, FFileStream::readAccess);
    if (!stream) return nullptr;
    stream->setContentType(&type);
    CmObject* object = converter->readObject(stream, className);
    files->closeFile(stream);
    setConverted(index, object);
    return object;
}
