#pragma once

// One user-editable setting of the program as the preference editor sees it:
// a named model that builds its own editor control, takes the control's value
// as its value (apply) or puts its default into the control (reset), and
// keeps its value in the defaults store. A preference without an editor
// control is a page of its own in the preference tree; one with a control is
// a line on its parent page.

#include "collect/GModel.h"

class URect;
class UView;

class GPreference : public GModel {
    TARVEX_CLASS(GPreference)

    GPreference() = default;
    explicit GPreference(const char* title) : GModel(title) { }

    CmObject* clone() const override { return nullptr; }

    // The editor is the control (or page) createEditor built; null for a line.
    virtual void resetToDefault(UView*) { }
    virtual void applyEditor(UView*) { }
    // The caller takes over the view; null when the preference has none.
    virtual UView* createEditor(const URect&) { return nullptr; }
    virtual bool hasEditor() const { return false; }
    virtual void saveDefault() { }
    virtual void loadDefault() { }
};
