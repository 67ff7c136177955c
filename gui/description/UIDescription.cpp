#include "gui/description/UIDescription.h"

#include "collect/FClass.h"
#include "gui/description/UIBitmapElement.h"
#include "gui/description/UIViewElement.h"
#include "gui/resources/UBitmapFile.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"

#include <cstring>
#include <string>

TARVEX_DEFINE_CLASS(UIDescription, FNPath, 0)

namespace {

constexpr const char* dumpLineEnd = "\r\n";

void dumpElement(std::string& out, const UIElement* element, int depth) {
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    CmText attributes;
    element->writeAttributes(attributes);
    attributes.trim();
    const char* tag = UIElement::tagOf(element->getKind());
    out += indent + "<" + tag + " " + attributes.getChars();
    if (element->getChildCount() == 0) {
        out += "/>";
        out += dumpLineEnd;
        return;
    }
    out += ">";
    out += dumpLineEnd;
    for (int i = 0; i < element->getChildCount(); ++i) dumpElement(out, element->getChild(i), depth + 1);
    out += indent + "</" + tag + ">" + dumpLineEnd;
}

}  // namespace

UIDescription::UIDescription() = default;

UIDescription::~UIDescription() = default;

void UIDescription::appendBitmap(UIBitmapElement* element) {
    bitmaps.emplace_back(element);
}

void UIDescription::appendTemplate(UITemplateElement* element) {
    templates.emplace_back(element);
}

UIBitmapElement* UIDescription::findBitmapElement(const char* name) const {
    for (const auto& element : bitmaps) {
        if (element->getKind() == UIElement::bitmapKind && std::strcmp(element->getName().getChars(), name) == 0)
            return element.get();
    }
    return nullptr;
}

UBitmap* UIDescription::loadBitmap(UIBitmapElement* element, bool applyMask) const {
    if (element == nullptr) return nullptr;
    if (element->getBitmap() != nullptr) return element->getBitmap();
    CmText full;
    getFolderText(full);
    full.appendCopy(element->getFileName());
    FNPath file(full.getChars(), FNPath::fileKind);
    FFileSystem* files = FFileSystem::getCurrent();
    if (files == nullptr || !files->exists(&file)) return nullptr;
    auto* bitmap = new UBitmapFile(full.getChars());
    if (applyMask && (element->getFlags() & UIBitmapElement::hasMask) != 0)
        bitmap->setTransparentColor(element->getMaskColor());
    element->setBitmap(bitmap);
    return bitmap;
}

UBitmap* UIDescription::findBitmap(const char* name, bool applyMask) const {
    UIBitmapElement* element = findBitmapElement(name);
    return element != nullptr ? loadBitmap(element, applyMask) : nullptr;
}

UITemplateElement* UIDescription::findTemplate(const char* name) const {
    for (const auto& element : templates) {
        if (std::strcmp(element->getName().getChars(), name) == 0) return element.get();
    }
    return nullptr;
}

CmText UIDescription::getNamePrefix(const UIElement* element) {
    const CmText& name = element->getName();
    const int colon = name.findChar(':');
    return colon < 0 ? name : name.substring(0, colon);
}

std::unique_ptr<UIDescription::TemplateList> UIDescription::findTemplatesWithPrefix(const char* prefix) const {
    std::unique_ptr<TemplateList> found;
    for (const auto& element : templates) {
        if (std::strcmp(getNamePrefix(element.get()).getChars(), prefix) != 0) continue;
        if (!found) found = std::make_unique<TemplateList>();
        found->push_back(element.get());
    }
    return found;
}

std::string UIDescription::dumpText() const {
    std::string out;
    const char* resources = UIElement::tagOf(UIElement::resourcesKind);
    out += std::string("<") + resources + ">" + dumpLineEnd;
    for (const auto& element : bitmaps) dumpElement(out, element.get(), 1);
    out += std::string("</") + resources + ">" + dumpLineEnd;
    out += dumpLineEnd;
    for (const auto& element : templates) {
        dumpElement(out, element.get(), 0);
        out += dumpLineEnd;
    }
    return out;
}

bool UIDescription::writeDump(FNPath* path) const {
    FFileSystem* files = FFileSystem::getCurrent();
    if (files == nullptr) return false;
    FFileStream* stream = files->createFile(path, FFileStream::writeAccess);
    if (stream == nullptr) return false;
    const std::string text = dumpText();
    const bool written = stream->write(text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
    return files->closeFile(stream) && written;
}
