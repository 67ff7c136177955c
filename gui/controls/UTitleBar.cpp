#include "gui/controls/UTitleBar.h"

#include "collect/CmIterator.h"
#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "gui/application/UController.h"
#include "gui/controls/UFrameControl.h"
#include "gui/description/UBaseView.h"
#include "gui/values/UValue.h"
#include "gui/windows/UWindow.h"
#include "gui/windows/UWindowOwner.h"
#include "platform/win/Commands.h"
#include "platform/win/Messages.h"
#include "platform/win/NonClientPainter.h"
#include "platform/win/TargetPainter.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <string>

TARVEX_DEFINE_CLASS(UTitleBar, UView, 0)

namespace {

constexpr int rightButtonClick = 4;

}  // namespace

UTitleBar::UTitleBar(const URect& frame, std::uint32_t style, std::uint32_t buttonMask)
    : UView(frame, ""), style(style), buttonMask(buttonMask) {
    const bool small = (style & smallStyle) != 0;
    const URect buttonRect(0, 0, small ? 11 : 16, small ? 10 : 14);
    for (std::int32_t kind = closeButton; kind <= minimizeButton; kind <<= 1) {
        if ((buttonMask & static_cast<std::uint32_t>(kind)) == 0) continue;
        auto* button = new UFrameControl(buttonRect, kind);
        if (UValue* value = button->getValueObject()) value->setClient(this, kind);
        addSubview(button);
    }
    layoutButtons(alignRight, 0, getButtonMargin());
}

UTitleBar::~UTitleBar() {
    if (FMessenger* messenger = FMessenger::getGlobal()) messenger->removePending(this, nullptr);
}

void UTitleBar::layoutButtons(int alignment, int gap, int margin) {
    const int height = getHeight();
    int edge = alignment == alignLeft ? margin : getWidth() - margin;
    for (auto it = createSubviewIterator(); !it->isDone();) {
        auto* view = static_cast<UView*>(it->next());
        URect placed = view->getFrame();
        const int width = placed.getWidth();
        const int top = height / 2 - placed.getHeight() / 2;
        if (alignment == alignLeft) {
            placed.moveTo({ edge, top });
            edge = placed.right + gap;
        } else {
            placed.moveTo({ edge - width, top });
            edge = placed.left - gap;
        }
        setSubviewFrame(view, placed, true);
    }
}

UFrameControl* UTitleBar::findButton(std::int32_t kind) const {
    for (auto it = createSubviewIterator(); !it->isDone();) {
        CmObject* view = it->next();
        if (view->isKindOf("UFrameControl") && static_cast<UFrameControl*>(view)->getKind() == kind)
            return static_cast<UFrameControl*>(view);
    }
    return nullptr;
}

void UTitleBar::update(CmObject* sender, FChangeMessage message) {
    if (sender != nullptr && sender->isKindOf("UValue")) {
        FMessenger* messenger = FMessenger::getGlobal();
        if (messenger == nullptr) return;
        auto* told = new FMessage(buttonMessage);
        told->addIntAttribute(controlAttribute, static_cast<UValue*>(sender)->getTag());
        messenger->post(this, told);
        return;
    }
    UView::update(sender, message);
}

int UTitleBar::handleMessage(FMessage* message) {
    UWindow* window = getWindow();
    if (window == nullptr) return 1;
    if (!message->isId(buttonMessage)) return 0;
    const std::int32_t control = message->getIntAttribute(controlAttribute);
    UWindowOwner* owner = window->getOwner();
    if (owner == nullptr || owner->windowMessage(message) != 1) {
        win::WindowSystem* system = win::WindowSystem::get();
        const win::WindowHandle handle = window->getHandle();
        if (system != nullptr && handle) {
            switch (control) {
            case closeButton: system->postMessage(handle, win::WM_CLOSE, 0, 0); break;
            case maximizeButton: system->showWindow(handle, win::SW_SHOWMAXIMIZED); break;
            case restoreButton: system->showWindow(handle, win::SW_RESTORE); break;
            case minimizeButton: system->showWindow(handle, win::SW_MINIMIZE); break;
            default: break;
            }
        }
    }
    if (control == maximizeButton) {
        if (UFrameControl* button = findButton(maximizeButton)) button->setKind(restoreButton);
    } else if (control == restoreButton) {
        if (UFrameControl* button = findButton(restoreButton)) button->setKind(maximizeButton);
    }
    return 1;
}

bool UTitleBar::drawSubviews(const URect& updateRect) {
    const UWindow* window = getWindow();
    const std::string text = window != nullptr ? window->getTitle().getChars() : "";
    const bool active = (style & activeStyle) != 0;
    const bool withIcon = (style & iconStyle) != 0;
    // The title stops before the leftmost button.
    int textRight = getFrame().getWidth();
    for (UView* button = getFirstSubview(); button != nullptr; button = getNextSubview(button))
        textRight = std::min(textRight, button->getFrame().left);
    UFrameControl::paintWithSystemPainter(this, [&](win::TargetPainter& painter, const win::Rect& bounds) {
        win::NonClientPainter::paintCaptionStrip(painter, bounds, text, active, withIcon, textRight);
    });
    return UView::drawSubviews(updateRect);
}

bool UTitleBar::setWindowActive(bool active) {
    style = active ? (style | activeStyle) : (style & ~activeStyle);
    if (isVisible()) invalidateFrame();
    return UView::setWindowActive(active);
}

bool UTitleBar::mouseDown(const UPoint& point) {
    UController* controller = UController::get();
    if (controller != nullptr && controller->getClickButton() == rightButtonClick) {
        for (UView* view = getSuperview(); view != nullptr; view = view->getSuperview()) {
            if (!view->isKindOf("UBaseView")) continue;
            auto* base = static_cast<UBaseView*>(view);
            if (base->getCurrentTemplate() != nullptr && base->getAlternatives() != nullptr) {
                base->showTemplateMenu(controller->getMousePosition());
                break;
            }
        }
    }
    return UView::mouseDown(point);
}

void UTitleBar::sizeToFitSubviews(int, int) {
    const UView* super = getSuperview();
    const int minimumWidth = super != nullptr ? super->getWidth() - getFrame().left : getMinimumWidth();
    URect frame = getFrame();
    if (frame.getHeight() < getMinimumHeight()) frame.bottom = frame.top + getMinimumHeight();
    if (frame.getWidth() < minimumWidth) frame.right = frame.left + minimumWidth;
    if (frame.equals(getFrame())) return;
    if (UView* parent = getSuperview())
        parent->setSubviewFrame(this, frame, true);
    else
        setFrame(frame, true);
    layoutButtons(alignRight, 0, getButtonMargin());
}
