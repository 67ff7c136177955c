#pragma once

// The list of project templates in the "New Project" dialog: one entry per
// project file in the folder "templates" of the program's folder, by base
// name, headed by "Empty" for a project without a template.

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "gui/views/UView.h"

#include <string>
#include <vector>

class FNPath;
class UStringList;

class PTemplateList : public UView {
    TARVEX_CLASS(PTemplateList)

    static UTranslationRecord emptyText;

    PTemplateList() = default;
    // Filled from the template folder when fromFolder; headed by "Empty" when withEmpty.
    PTemplateList(const URect& frame, bool fromFolder, bool withEmpty);
    PTemplateList(const PTemplateList&) = delete;
    PTemplateList& operator=(const PTemplateList&) = delete;

    // The folder "templates" in the program's folder (not made here).
    static std::string templateFolder();
    // The base names of the folder's project files, in listing order.
    static std::vector<std::string> templateNames(const std::string& folder);

    // The selected template's file without its extension (the caller adds
    // it), or null for "Empty" or no selection; the caller releases it.
    FNPath* getSelectedTemplate() const;
    // The key focus goes to the list's content.
    bool mouseEntered(const UPoint& point) override;

    UStringList* getList() const { return list; }

private:
    UStringList* list { nullptr };  // a subview
    std::string folder;
    int folderCount { 0 };
    bool withEmpty { false };
};
