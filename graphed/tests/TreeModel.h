#pragma once

// A small model of named objects for the tree tests, and the informer that
// mirrors it: an object whose name the model lists is a folder with those
// children. Objects are found by name, so that objects read back from an
// archive meet the same model.

#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "collect/GModel.h"
#include "graphed/GTree.h"
#include "graphed/GTreeEntry.h"
#include "graphed/GTreeInformer.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class NodeInformer : public GTreeInformer {
public:
    NodeInformer(GTree* tree, std::int32_t flags = 0) : GTreeInformer(tree, flags) { }

    // The object of that name, made on first use.
    GModel* object(const std::string& name) {
        auto& held = objects[name];
        if (!held) held.reset(new GModel(name.c_str()));
        return held.get();
    }
    static std::string nameOf(const CmObject* object) {
        return object && object->isKindOf("GModel") ? static_cast<const GModel*>(object)->getNameText().getChars() : "";
    }

    bool mayHaveChildren(CmObject* object) override { return model.count(nameOf(object)) > 0; }
    bool listChildren(CmObject* object, CmLinkedList& list, bool& invertSort) override {
        const auto children = model.find(nameOf(object));
        ++listed;
        if (children == model.end()) return false;
        for (const std::string& name : children->second) list.add(this->object(name));
        invertSort = invert;
        return true;
    }
    bool isVisible(GTreeEntry* entry) override { return hidden.count(nameOf(entry->getObject())) == 0; }
    bool removeObjects(CmLinkedList&, CmObject*) override { return allowRemove; }
    bool moveObjects(CmLinkedList&, CmObject*, CmObject*) override { return allowMove; }

    std::map<std::string, std::vector<std::string>> model;
    std::set<std::string> hidden;
    int listed { 0 };
    bool invert { false };
    bool allowRemove { true };
    bool allowMove { true };

private:
    std::map<std::string, FSharedHolder<GModel>> objects;
};

// The title of each child of the entry, in order.
inline std::vector<std::string> childTitles(const GTree* tree, const GTreeEntry* entry) {
    std::vector<std::string> titles;
    for (GTreeEntry* child = entry->getFirstChild(); child; child = child->getNextSibling()) {
        CmText title;
        tree->getTitle(child, title);
        titles.emplace_back(title.getChars());
    }
    return titles;
}
