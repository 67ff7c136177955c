#include "gui/description/UIDescriptionReader.h"

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "gui/description/UIBitmapElement.h"
#include "gui/description/UIDescription.h"
#include "gui/description/UIViewElement.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"

#include <cstring>

namespace {

UTranslationRecord descriptionMissingAttributesText { "Not enough actual attributes in tag!" };
UTranslationRecord descriptionUnexpectedTagText { "Unexpected tag!" };
UTranslationRecord descriptionUnknownTagText { "Unknown tag identifier!" };

// The element of a tag word read from files, null for any other word.
UIElement* createDescriptionElement(const char* name, const CmLinkedList* attributes) {
    auto is = [name](const char* word) { return std::strcmp(name, word) == 0; };
    if (is("resources")) return new UIElement(UIElement::resourcesKind, attributes);
    if (is("bitmap")) return new UIBitmapElement(attributes);
    if (is("row")) return new UILayoutElement(UIElement::rowKind, attributes);
    if (is("col")) return new UILayoutElement(UIElement::colKind, attributes);
    if (is("template")) return new UITemplateElement(attributes);
    if (is("view")) return new UIViewElement(UIElement::viewKind, attributes);
    if (is("button")) return new UIViewElement(UIElement::buttonKind, attributes);
    if (is("switch")) return new UISwitchElement(attributes);
    if (is("checkbox")) return new UIViewElement(UIElement::checkboxKind, attributes);
    if (is("radiobutton")) return new UIViewElement(UIElement::radiobuttonKind, attributes);
    if (is("radiogroup")) return new UIRadioGroupElement(attributes);
    if (is("titlebar")) return new UIViewElement(UIElement::titlebarKind, attributes);
    return nullptr;
}

}  // namespace

UIDescriptionReader::UIDescriptionReader() : FXmlReader(nullptr, true) {
    setOptions(textEndsAtMarkup);
}

UIDescriptionReader::~UIDescriptionReader() {
    close();
}

bool UIDescriptionReader::open(const FNPath& path) {
    close();
    description = std::make_unique<UIDescription>();
    description->assignFrom(&path);
    FFileSystem* files = FFileSystem::getCurrent();
    // The stream keeps a reference to its path until it is closed, so the path
    // must be a shared one of its own, not a copy on this stack.
    FSharedHolder<FNPath> location(new FNPath(path));
    file = files != nullptr ? files->openFile(location.get(), FFileStream::readAccess) : nullptr;
    if (file == nullptr) return false;
    if (file->getSize() <= 0) {
        close();
        return false;
    }
    restart(file);
    return true;
}

void UIDescriptionReader::close() {
    restart(nullptr);
    if (file != nullptr) {
        if (FFileSystem* files = FFileSystem::getCurrent()) files->closeFile(file);
        file = nullptr;
    }
    state = atTopLevel;
    currentParent = nullptr;
}

std::unique_ptr<UIDescription> UIDescriptionReader::takeDescription() {
    return std::move(description);
}

const char* UIDescriptionReader::getErrorText() const {
    switch (errorCode) {
    case missingAttributesError: return getTranslatedString(&descriptionMissingAttributesText);
    case unexpectedTagError: return getTranslatedString(&descriptionUnexpectedTagText);
    case unknownTagError: return getTranslatedString(&descriptionUnknownTagText);
    default: return FXmlReader::getErrorText();
    }
}

bool UIDescriptionReader::startElement(const char* name, const CmLinkedList* attributes, bool empty, void*) {
    return handleTag(name, attributes, empty);
}

bool UIDescriptionReader::refuse(UIElement* element, int code) {
    delete element;
    setErrorCode(code);
    return false;
}

bool UIDescriptionReader::handleTag(const char* name, const CmLinkedList* attributes, bool empty) {
    UIElement* element = createDescriptionElement(name, attributes);
    if (element == nullptr) return refuse(nullptr, unknownTagError);
    if (!element->isValid()) return refuse(element, missingAttributesError);
    if (description == nullptr) return refuse(element, unexpectedTagError);

    const int savedState = state;
    UIElement* const savedParent = currentParent;
    // The element the content belongs to; resources are not kept.
    UIElement* contentParent = element;
    switch (state) {
    case atTopLevel:
        if (element->getKind() == UIElement::resourcesKind) {
            delete element;
            contentParent = nullptr;
            state = inResources;
        } else if (element->getKind() == UIElement::templateKind) {
            description->appendTemplate(static_cast<UITemplateElement*>(element));
            state = inTemplate;
        } else {
            return refuse(element, unexpectedTagError);
        }
        break;
    case inResources:
        if (element->getKind() != UIElement::bitmapKind) return refuse(element, unexpectedTagError);
        description->appendBitmap(static_cast<UIBitmapElement*>(element));
        break;
    default:
        if (element->getKind() < UIElement::rowKind || currentParent == nullptr)
            return refuse(element, unexpectedTagError);
        currentParent->appendChild(element);
        break;
    }

    bool result = true;
    if (!empty) {
        currentParent = contentParent;
        result = parse(nullptr);
    }
    state = savedState;
    currentParent = savedParent;
    return result;
}
