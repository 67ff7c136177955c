#pragma once

// The modal dialog a file selector shows: it lists the folder's entries
// through the selector's filter and answers what the user picked. The
// selector keeps every rule (names, types, the replace question, the
// remembered folders, the messages to the added view); the dialog only asks.

#include <string>
#include <vector>

class UFileSelector;

class UFileSelectorDialog {
public:
    // What the user ended the dialog with.
    struct Answer {
        // The folder shown when the dialog ended, as a full path.
        std::string folder;
        // The picked or typed names in the folder; mode 4: empty to select the
        // folder itself, a name to create a folder of that name in it.
        std::vector<std::string> names;
        // The filter entry chosen last.
        int entry { 0 };
    };

    UFileSelectorDialog() = default;
    UFileSelectorDialog(const UFileSelectorDialog&) = delete;
    UFileSelectorDialog& operator=(const UFileSelectorDialog&) = delete;
    virtual ~UFileSelectorDialog() = default;

    // Runs until the user ends it; false when cancelled. Asked again when
    // the selector refuses an answer (the dialog stays open).
    virtual bool ask(UFileSelector& selector, Answer& answer) = 0;
};
