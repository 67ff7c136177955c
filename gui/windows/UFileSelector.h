#pragma once

// The one way the program asks the user for files and folders: five modes
// (open one or several files, save, choose a folder, choose or create one),
// file types offered as filter entries, the last folder remembered per file
// type, the replace question before saving over a file, and "FileSelector"
// messages that keep the caller's added view up to date.

#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/windows/UFileSelectorDialog.h"
#include "gui/windows/UFileSelectorFilter.h"

#include <cstdint>
#include <memory>
#include <string>

class CmContainer;
class FFileType;
class FPath;
class FNPath;
class UView;
class UWindow;

class UFileSelector : public CmObject {
    TARVEX_CLASS(UFileSelector)

    static constexpr const char* hookName { "UFileSelector" };
    static constexpr const char* messageName { "FileSelector" };
    static constexpr const char* typeAttribute { "Type" };
    static constexpr const char* selectedPathAttribute { "SelectedPath" };
    static constexpr const char* fileTypeAttribute { "FileType" };
    static constexpr const char* newSelectedPathEvent { "NewSelectedPath" };
    static constexpr const char* newSelectedFolderEvent { "NewSelectedFolder" };
    static constexpr const char* newFileTypeEvent { "NewFileType" };
    static constexpr const char* okClickedEvent { "OkClicked" };
    static constexpr const char* cancelClickedEvent { "CancelClicked" };
    static constexpr const char* readOnlyText { "The specified drive is read only!" };
    static constexpr const char* replaceText { "Do you want to replace " };
    // Where the dialog opens, kept from the last one that closed.
    static constexpr const char* placementSection { "UFileSelector" };
    static constexpr const char* locationKey { "Location" };
    static constexpr int defaultLeft { 300 };
    static constexpr int defaultTop { 200 };

    // The program's dialog, installed at start (not owned); without one nothing is selected.
    static void setDialog(UFileSelectorDialog* dialog);
    static UFileSelectorDialog* getDialog();
    // Mode 4's "Create": null when a folder may be made in the folder, else the refusal shown.
    static const char* newFolderRefusal(const char* folder);
    // The file system's selection dialog and the file filters' save question, through a selector.
    static int runForFileSystem(int mode, const char* title, CmContainer* types, int typeIndex, FNPath* folder,
                                CmContainer* results, int* chosenTypeIndex);
    static FPath* askSavePath(const char* title, const FFileType& type);
    // A name in a folder as one path, as the selector and its dialog window both build it.
    static std::string joined(const std::string& folder, const std::string& name);

    UFileSelector() = default;
    UFileSelector(int mode, const char* title, FNPath* initialPath);
    // A list holding a copy of the type.
    UFileSelector(int mode, const char* title, const FFileType* type, FNPath* initialPath);
    // Shares the caller's list of FFileTypes (retained); null is an empty list.
    UFileSelector(int mode, const char* title, CmContainer* types, int defaultIndex, FNPath* initialPath);
    UFileSelector(const UFileSelector&) = delete;
    UFileSelector& operator=(const UFileSelector&) = delete;
    ~UFileSelector() override;

    CmObject* clone() const override { return nullptr; }

    void setOwnerWindow(UWindow* window) { ownerWindow = window; }
    // Retained.
    void setAddedView(UView* view);
    UView* getAddedView() const { return addedView; }
    // Shows the dialog of the mode; the number of selected paths.
    int run();

    int getPathCount() const { return selected.getCount(); }
    FNPath* getPath(int index) const;
    // The type of the entry the dialog ended with; null for a combined entry.
    const FFileType* getChosenType() const { return chosenType; }
    FFileType* getFileType(int index) const;
    FFileType* findFileType(std::int32_t typeCode) const;

    // For the dialog.
    int getMode() const { return mode; }
    // The title, or the mode's default caption.
    const char* getCaption() const;
    const UFileSelectorFilter& getFilter() const { return *filter; }
    // The folder the dialog starts in; empty for the process's current folder.
    std::string getStartFolder() const;
    // The name the dialog proposes: a file initial path's name without its extension, else empty.
    std::string getStartName() const;
    // Tells the added view of an event; -1 without one, else its answer.
    int notify(const char* event, const char* attributeName = nullptr, CmObject* attribute = nullptr);
    void entryChosen(int entry);
    void pathSelected(const char* fullPath);

private:
    bool acceptOpen(const UFileSelectorDialog::Answer& answer);
    bool acceptSave(const UFileSelectorDialog::Answer& answer);
    bool acceptFolder(const UFileSelectorDialog::Answer& answer);
    // The replace question when the path exists; true to keep the path.
    bool mayReplace(FNPath* path, bool fullText) const;
    void addResult(FNPath* path);
    void rememberFolder(const std::string& key) const;
    std::string folderKey();
    void buildFilter();

    int mode { UFileSelectorFilter::openOne };
    CmText title;
    FNPath* initialPath { nullptr };
    FSharedHolder<CmContainer> types;
    int defaultIndex { 0 };
    CmLinkedList selected;
    const FFileType* chosenType { nullptr };
    UWindow* ownerWindow { nullptr };
    UView* addedView { nullptr };
    std::unique_ptr<UFileSelectorFilter> filter;
};
