#include "gui/windows/UFileDialog.h"

#include "collect/FSharedHolder.h"
#include "gui/windows/UFileDialogWindow.h"
#include "gui/windows/UFileSelector.h"

#include <algorithm>

bool UFileDialog::ask(UFileSelector& selector, Answer& answer) {
    Answer start;
    start.folder = selector.getStartFolder();
    start.entry = std::max(selector.getFilter().getDefaultIndex(), 0);
    if (const std::string name = selector.getStartName(); !name.empty()) start.names = { name };
    FSharedHolder<UFileDialogWindow> window(new UFileDialogWindow(&selector, start));
    window->run();
    if (!window->isConfirmed()) return false;
    answer = window->getAnswer();
    return true;
}
