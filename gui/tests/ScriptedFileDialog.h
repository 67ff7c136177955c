#pragma once

// The file selector's dialog as a test's user answers it: the next name in a folder, or
// Cancel. The captions it was shown and the folders it started in are kept, in order. Installed for its lifetime.

#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorDialog.h"

#include <string>
#include <vector>

class ScriptedFileDialog : public UFileSelectorDialog {
public:
    explicit ScriptedFileDialog(std::string folder) : folder(std::move(folder)) { UFileSelector::setDialog(this); }
    ScriptedFileDialog(const ScriptedFileDialog&) = delete;
    ScriptedFileDialog& operator=(const ScriptedFileDialog&) = delete;
    ~ScriptedFileDialog() override { UFileSelector::setDialog(nullptr); }

    bool ask(UFileSelector& selector, Answer& answer) override {
        captions.emplace_back(selector.getCaption());
        startFolders.push_back(selector.getStartFolder());
        answer.folder = folder;
        answer.names = { name };
        return !cancel;
    }

    std::string folder;
    std::string name;
    bool cancel { false };
    std::vector<std::string> captions;
    std::vector<std::string> startFolders;
};
