#pragma once

// What a panel built from a description is bound to: the owner of the
// windows its panels open, the values behind control names and the views
// the program makes for "view" elements.

#include "gui/windows/UWindowOwner.h"

class UIDescription;
class UIViewElement;
class UValue;
class UView;

class UIWizardClient : public UWindowOwner {
public:
    // The value the named control shows, or null to let the control make its own.
    virtual UValue* getValueForName(const char* name) = 0;
    // A new view for a "view" element, or null for none.
    virtual UView* createView(UIViewElement* element, UIDescription* description) = 0;
};
