#pragma once

// A panel description read from one file: its bitmap resources and its
// templates, both in file order. The description is the path of the file it
// came from; bitmap files are looked for in that file's folder.

#include "storage/FNPath.h"

#include <memory>
#include <vector>

class UBitmap;
class UIBitmapElement;
class UIElement;
class UITemplateElement;

class UIDescription : public FNPath {
    TARVEX_CLASS(UIDescription)

    using TemplateList = std::vector<UITemplateElement*>;

    UIDescription();
    UIDescription(const UIDescription&) = delete;
    UIDescription& operator=(const UIDescription&) = delete;
    ~UIDescription() override;

    // Descriptions are not copied: their elements are owned once.
    CmObject* clone() const override { return nullptr; }

    // Take the element over.
    void appendBitmap(UIBitmapElement* element);
    void appendTemplate(UITemplateElement* element);

    int getBitmapCount() const { return static_cast<int>(bitmaps.size()); }
    UIBitmapElement* getBitmap(int index) const { return bitmaps[static_cast<std::size_t>(index)].get(); }
    int getTemplateCount() const { return static_cast<int>(templates.size()); }
    UITemplateElement* getTemplate(int index) const { return templates[static_cast<std::size_t>(index)].get(); }

    UIBitmapElement* findBitmapElement(const char* name) const;
    // The element's bitmap, loaded from the description's folder on first use
    // (the mask colour made transparent when asked and given); null while the
    // file is missing.
    UBitmap* loadBitmap(UIBitmapElement* element, bool applyMask) const;
    UBitmap* findBitmap(const char* name, bool applyMask) const;
    UITemplateElement* findTemplate(const char* name) const;
    // The name up to its first ':'; the whole name without one.
    static CmText getNamePrefix(const UIElement* element);
    // Every template whose prefix is the text, in file order; null when none.
    std::unique_ptr<TemplateList> findTemplatesWithPrefix(const char* prefix) const;

    // The description as text in the file format, with CR LF line ends.
    std::string dumpText() const;
    // Writes dumpText to the file; false when it cannot be written.
    bool writeDump(FNPath* path) const;

private:
    std::vector<std::unique_ptr<UIBitmapElement>> bitmaps;
    std::vector<std::unique_ptr<UITemplateElement>> templates;
};
