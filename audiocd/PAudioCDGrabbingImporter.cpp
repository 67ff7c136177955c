#include "audiocd/PAudioCDGrabbingImporter.h"

#include "audiocd/AudioCDGrabber.h"
#include "audiocd/PAudioCDGrabbingDialog.h"
#include "collect/FSharedHolder.h"

bool PAudioCDGrabbingImporter::isAvailable() const {
    return hasCDGrabber();
}

std::vector<std::string> PAudioCDGrabbingImporter::grabInto(const FNPath* folder) {
    if (!hasCDGrabber()) return {};
    FSharedHolder<PAudioCDGrabbingDialog> dialog(new PAudioCDGrabbingDialog(folder));
    dialog->run();
    if (dialog->isCancelled()) return {};
    return dialog->getGrabbedFiles();
}
