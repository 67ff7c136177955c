#pragma once

// One folder or file path as a compound control: an optional label, a text
// field that shows and edits the path, and an optional Browse button that
// opens the file selector at the path. Observers hear (changed 1) every change
// of the path, typed, browsed or set.

#include "gui/views/UView.h"

#include <cstdint>

class FNPath;
class UControl;
class UStringValue;
class UTextEdit;

class UPathSelectorView : public UView {
    TARVEX_CLASS(UPathSelectorView)

    // The label stands above the field, else to its left.
    static constexpr int labelAbove { 0x01 };
    // The field is made with the alternative text-edit style.
    static constexpr int alternativeFieldStyle { 0x02 };
    // The path is a file, else a folder.
    static constexpr int filePath { 0x100 };
    static constexpr FChangeMessage pathChanged { 1 };

    UPathSelectorView();
    // A null path is a new empty one of the flags' kind; null texts leave out the label or the button.
    UPathSelectorView(const URect& frame, int flags, FNPath* path, const char* labelText, const char* buttonText);
    ~UPathSelectorView() override;

    CmObject* clone() const override { return nullptr; }
    // The field's edits and the Browse button's presses.
    void update(CmObject* sender, FChangeMessage message) override;

    FNPath* getPath() const { return path; }
    // Ignored for null; retained; the field shows its full path.
    void setPath(FNPath* newPath);
    // The field and the button together.
    bool setEnabled(bool on) override;
    virtual bool isEnabled() const;

    UTextEdit* getField() const { return field; }
    UControl* getBrowseButton() const { return browseButton; }

private:
    void refreshText();
    void takeText();
    void browse();

    int flags { 0 };
    FNPath* path { nullptr };
    UStringValue* text { nullptr };
    UTextEdit* field { nullptr };  // a subview
    UControl* browseButton { nullptr };  // a subview, or null
    bool refreshing { false };
};
