#include "zspinterfaces/AFxProgramServices.h"

#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FFileType.h"
#include "collect/FSharedHolder.h"
#include "graphed/GApplication.h"
#include "graphed/GDocument.h"
#include "gui/windows/UFileSelector.h"
#include "gui/windows/UFileSelectorFilter.h"
#include "storage/FNPath.h"
#include "transport/TGTransport.h"
#include "zspinterfaces/values/ZSPFXDevice.h"

namespace {

const char* textOrNull(const char* text) {
    return text[0] != '\0' ? text : nullptr;
}

int selectorModeOf(int command) {
    switch (command) {
    case ZspSelectSaveFile: return UFileSelectorFilter::save;
    case ZspSelectOpenFiles: return UFileSelectorFilter::openSeveral;
    case ZspSelectFolder: return UFileSelectorFilter::chooseFolder;
    default: return UFileSelectorFilter::openOne;
    }
}

std::string pathText(const FNPath* path) {
    CmText text;
    if (path == nullptr || !path->getFullPath(text)) return std::string();
    return text.getChars();
}

}  // namespace

void AFxProgramServices::setWindowFunctions(WindowOpener opener, WindowCloser closer) {
    windowOpener = opener;
    windowCloser = closer;
}

bool AFxProgramServices::openWindow(const std::string& title, int left, int top, int width, int height, bool toolStyle,
                                    std::uintptr_t& window, std::uintptr_t& drawingWindow) {
    return windowOpener != nullptr && windowOpener(title, left, top, width, height, toolStyle, window, drawingWindow);
}

bool AFxProgramServices::closeWindow(std::uintptr_t window) {
    return windowCloser != nullptr && windowCloser(window);
}

std::vector<std::string> AFxProgramServices::chooseFiles(const FileRequest& request) {
    FSharedHolder<CmLinkedList> types(new CmLinkedList);
    types->setOwnership(CmContainer::Ownership::owns);
    for (const ZspFileType& type : request.fileTypes)
        types->add(new FFileType(type.description, textOrNull(type.macType), textOrNull(type.windowsExtension),
                                 textOrNull(type.unixExtension), textOrNull(type.mimeType),
                                 textOrNull(type.otherMimeType)));
    FSharedHolder<FNPath> start;
    if (!request.initialFolder.empty()) start.reset(new FNPath(request.initialFolder.c_str(), FNPath::folderKind));
    UFileSelector selector(selectorModeOf(request.command), request.title.c_str(), types.get(), 0, start.get());
    std::vector<std::string> paths;
    const int count = selector.run();
    for (int index = 0; index < count; ++index)
        if (std::string path = pathText(selector.getPath(index)); !path.empty()) paths.push_back(std::move(path));
    return paths;
}

bool AFxProgramServices::offlinePlayMode() {
    const TGTransport* transport = TGTransport::get();
    return transport != nullptr && transport->isOffline();
}

int AFxProgramServices::automationState() {
    const ZSPFXDevice* device = ZSPFXDevice::global();
    if (device == nullptr) return automationNone;
    const bool reading = device->isReading();
    const bool writing = device->isWriting();
    if (reading && writing) return automationReadingAndWriting;
    if (writing) return automationWriting;
    return reading ? automationReading : automationNone;
}

std::string AFxProgramServices::currentFile() {
    auto* application = dynamic_cast<GApplication*>(UApplication::get());
    GDocument* document = application != nullptr ? application->getActiveDocument() : nullptr;
    return document != nullptr ? pathText(document->getPath()) : std::string();
}
