#include "gui/description/UIWizard.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/URadioButton.h"
#include "gui/controls/URadioGroup.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextSwitch.h"
#include "gui/controls/UTitleBar.h"
#include "gui/description/UBaseView.h"
#include "gui/description/UIBitmapElement.h"
#include "gui/description/UIDescription.h"
#include "gui/description/UIViewElement.h"
#include "gui/description/UIWizardClient.h"
#include "gui/drawing/UScheme.h"
#include "gui/resources/UBitmap.h"
#include "gui/views/UImage.h"
#include "gui/views/URowColumn.h"
#include "gui/windows/UWindow.h"
#include "gui/windows/UWindowShape.h"

#include <algorithm>
#include <cstring>

TARVEX_DEFINE_CLASS(UIWizard, CmObject, 0)

namespace {

std::int32_t wizardMetric(int index, std::int32_t fallback) {
    const UScheme* scheme = UScheme::getCurrent();
    return scheme != nullptr ? scheme->getMetric(index) : fallback;
}

}  // namespace

UIWizard::UIWizard() = default;

UIWizard::~UIWizard() {
    // The views outlive the wizard; they no longer point into its description.
    for (UBaseView* view : baseViews) {
        view->setBaseFlag(UBaseView::registeredFlag, false);
        view->setRegistrar(nullptr);
    }
    if (UBaseView::getWizard() == this) UBaseView::setWizard(nullptr);
}

void UIWizard::initMetrics() {
    margin = wizardMetric(0, 8);
    const std::int32_t width = wizardMetric(2, 80);
    buttonRect = URect(0, 0, width, wizardMetric(1, 22));
    checkBoxRect = URect(0, 0, width, wizardMetric(9, 20));
    radioButtonRect = URect(0, 0, width, wizardMetric(8, 20));
}

bool UIWizard::load(const FNPath& path) {
    if (!reader.open(path)) {
        reader.close();
        return false;
    }
    const bool parsed = reader.parse(nullptr);
    if (parsed) description = reader.takeDescription();
    if (description != nullptr) {
        description->assignFrom(&path);
        initMetrics();
    }
    reader.close();
    return parsed;
}

bool UIWizard::reload() {
    if (description == nullptr) return false;
    const FNPath path(*description);
    // Held until every view has let go of its elements.
    std::unique_ptr<UIDescription> old = std::move(description);
    if (!load(path)) {
        if (description == nullptr) description = std::move(old);
        return false;
    }
    for (UBaseView* view : std::vector<UBaseView*>(baseViews)) {
        UITemplateElement* current = view->getCurrentTemplate();
        if (current == nullptr || view->getAlternatives() == nullptr) continue;
        const CmText prefix = UIDescription::getNamePrefix(current);
        std::unique_ptr<UIDescription::TemplateList> fresh = description->findTemplatesWithPrefix(prefix.getChars());
        if (fresh == nullptr) {
            view->setCurrentTemplate(nullptr);
            view->setAlternatives(nullptr);
            continue;
        }
        UITemplateElement* same = description->findTemplate(current->getName().getChars());
        rebuildBaseView(view, same != nullptr ? same : fresh->front());
        view->setAlternatives(std::move(fresh));
    }
    return true;
}

UBaseView* UIWizard::buildByName(const char* name, UIWizardClient* client, UBaseView* existing) {
    if (description == nullptr) return nullptr;
    UITemplateElement* element = description->findTemplate(name);
    return element != nullptr ? buildTemplate(element, client, existing) : nullptr;
}

void UIWizard::rebuildBaseView(UBaseView* view, UITemplateElement* element) {
    const int kind = view->getWindowKind();
    UPoint location;
    if (kind != UBaseView::noWindow) {
        if (UWindow* window = view->getWindow()) {
            window->getLocation(location);
            window->setOwner(nullptr);
        }
        view->openInWindow(UBaseView::noWindow, false);
    }
    buildTemplate(element, view->getClient(), view);
    if (kind != UBaseView::noWindow) {
        view->openInWindow(kind, false);
        if (UWindow* window = view->getWindow()) window->setLocation(location);
    }
}

UBaseView* UIWizard::buildTemplate(UITemplateElement* element, UIWizardClient* client, UBaseView* existing) {
    UBaseView* view = existing;
    if (view != nullptr) {
        while (UView* subview = view->getFirstSubview()) {
            view->removeSubview(subview);
            subview->release();
        }
        view->setTitle(element->getTitle().getChars());
    } else {
        view = new UBaseView(element->getRect(), 0, element->getTitle().getChars());
    }

    URect panel = element->getRect();
    UView* content = view;
    if (!element->getBackground().isEmpty() && description != nullptr) {
        UIBitmapElement* resource = description->findBitmapElement(element->getBackground().getChars());
        UBitmap* bitmap = description->loadBitmap(resource, false);
        if (bitmap != nullptr && bitmap->getWidth() > 0 && bitmap->getHeight() > 0) {
            panel = URect(0, 0, bitmap->getWidth(), bitmap->getHeight());
            auto* image = new UImage(panel, bitmap);
            view->addSubview(image);
            view->setFrame(URect(view->getFrame().left, view->getFrame().top, view->getFrame().left + panel.right,
                                 view->getFrame().top + panel.bottom),
                           true);
            if ((resource->getFlags() & UIBitmapElement::hasMask) != 0 && element->getWindowShape() == nullptr)
                element->setWindowShape(new UWindowShape(bitmap, resource->getMaskColor()));
            content = image;
        }
    }

    UPoint cursor { margin, margin };
    for (int i = 0; i < element->getChildCount(); ++i) {
        UIElement* child = element->getChild(i);
        const std::int32_t kind = child->getKind();
        if (kind == UIElement::rowKind || kind == UIElement::colKind) {
            UView* group = buildRowColumn(child, client, content);
            URect placed = group->getFrame();
            placed.moveTo(cursor);
            content->setSubviewFrame(group, placed, true);
            if (kind == UIElement::rowKind)
                cursor.y += group->getFrame().getHeight() + margin;
            else
                cursor.x += group->getFrame().getWidth() + margin;
        } else if (kind >= UIElement::viewKind) {
            buildControl(child, client, content);
        }
    }
    if (panel.isEmpty()) view->sizeToFitSubviews(margin, margin);

    if (existing == nullptr) {
        view->setClient(client);
        if (description != nullptr)
            view->setAlternatives(
                description->findTemplatesWithPrefix(UIDescription::getNamePrefix(element).getChars()));
    }
    view->setCurrentTemplate(element);
    return view;
}

UView* UIWizard::buildRowColumn(UIElement* element, UIWizardClient* client, UView* parent) {
    const auto* layout = static_cast<UILayoutElement*>(element);
    const std::int32_t flags = element->getKind() == UIElement::rowKind ? URowColumn::layoutRow : 0;
    auto* group = new URowColumn(URect(0, 0, layout->getWidth(), layout->getHeight()), "", flags);
    group->setMarginsAndSpacing(layout->getMargin(), layout->getMargin(), margin, margin);
    for (int i = 0; i < element->getChildCount(); ++i) {
        UIElement* child = element->getChild(i);
        const std::int32_t kind = child->getKind();
        if (kind >= UIElement::frameKind && kind <= UIElement::colKind)
            buildRowColumn(child, client, group);
        else if (kind >= UIElement::viewKind)
            buildControl(child, client, group);
    }
    URect frame = group->getFrame();
    if (layout->getWidth() != 0) frame.right = std::max(frame.right, frame.left + layout->getWidth());
    if (layout->getHeight() != 0) frame.bottom = std::max(frame.bottom, frame.top + layout->getHeight());
    group->setFrame(frame, true);
    parent->addSubview(group);
    return group;
}

UView* UIWizard::buildControl(UIElement* element, UIWizardClient* client, UView* parent) {
    auto* viewElement = static_cast<UIViewElement*>(element);
    UValue* value = client != nullptr ? client->getValueForName(element->getName().getChars()) : nullptr;
    const URect& rect = viewElement->getRect();
    const char* title = element->getTitle().getChars();
    UView* control = nullptr;
    switch (element->getKind()) {
    case UIElement::viewKind:
        if (client != nullptr) control = client->createView(viewElement, description.get());
        break;
    case UIElement::buttonKind: control = new UTextButton(rect.isEmpty() ? buttonRect : rect, 0, value, title); break;
    case UIElement::switchKind: {
        auto* switchElement = static_cast<UISwitchElement*>(element);
        const auto style = static_cast<std::uint16_t>(switchElement->getStyle());
        if (!switchElement->getBitmapName().isEmpty()) {
            UBitmap* bitmap = description != nullptr
                                  ? description->findBitmap(switchElement->getBitmapName().getChars(), true)
                                  : nullptr;
            if (bitmap != nullptr) control = new USwitch(rect, value, bitmap, style);
        } else {
            control = new UTextSwitch(rect, nullptr, title, style, value);
        }
        break;
    }
    case UIElement::checkboxKind: control = new UCheckBox(rect.isEmpty() ? checkBoxRect : rect, value, title); break;
    case UIElement::radiobuttonKind:
        control = new URadioButton(rect.isEmpty() ? radioButtonRect : rect, value, title);
        break;
    case UIElement::radiogroupKind: {
        auto* group = new URadioGroup(rect);
        const bool horizontal = static_cast<UIRadioGroupElement*>(element)->isHorizontal();
        int position = 0;
        for (int i = 0; i < element->getChildCount(); ++i) {
            UIElement* child = element->getChild(i);
            if (child->getKind() < UIElement::viewKind) continue;
            UView* built = buildControl(child, client, group);
            if (built == nullptr) continue;
            URect placed = built->getFrame();
            if (horizontal) {
                placed.moveTo({ position, 0 });
                position += placed.getWidth() + margin;
            } else {
                placed.moveTo({ 0, position });
                position += placed.getHeight();
            }
            group->setSubviewFrame(built, placed, true);
        }
        control = group;
        break;
    }
    case UIElement::titlebarKind:
        control = new UTitleBar(rect, UTitleBar::activeStyle | UTitleBar::iconStyle,
                                UTitleBar::closeButton | UTitleBar::maximizeButton | UTitleBar::minimizeButton);
        break;
    default: break;
    }
    if (control == nullptr) return nullptr;
    if (!viewElement->getTip().isEmpty()) control->setTooltip(viewElement->getTip().getChars());
    if (rect.isEmpty()) control->sizeToFitSubviews(0, 0);
    parent->addSubview(control);
    return control;
}

void UIWizard::registerBaseView(UBaseView* view) {
    if ((view->getBaseFlags() & UBaseView::registeredFlag) != 0) return;
    baseViews.push_back(view);
    view->setBaseFlag(UBaseView::registeredFlag, true);
    view->setRegistrar(this);
}

void UIWizard::unregisterBaseView(UBaseView* view) {
    baseViews.erase(std::remove(baseViews.begin(), baseViews.end(), view), baseViews.end());
    view->setBaseFlag(UBaseView::registeredFlag, false);
    view->setRegistrar(nullptr);
}

int UIWizard::handleMessage(FMessage* message) {
    if (message->isId(selectTemplateMessage)) {
        CmObject* object = message->getObjectAttribute(baseViewAttribute);
        if (object != nullptr && object->isKindOf("UBaseView")) {
            auto* view = static_cast<UBaseView*>(object);
            const int index = message->getIntAttribute(selectionAttribute);
            UIDescription::TemplateList* list = view->getAlternatives();
            if (list != nullptr && index >= 0 && index < static_cast<int>(list->size()))
                rebuildBaseView(view, (*list)[static_cast<std::size_t>(index)]);
        }
        return 1;
    }
    if (message->isId(reloadMessage)) {
        reload();
        return 1;
    }
    return 0;
}
