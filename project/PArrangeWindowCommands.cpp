#include "project/PArrangeWindow.h"

#include "collect/CmIterator.h"
#include "collect/CmLinkedList.h"
#include "collect/FClassRegistry.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "devices/PAudioDevice.h"
#include "devices/PMixerDevice.h"
#include "devices/PStudio.h"
#include "engine/MInsertTrackCommand.h"
#include "engine/MListNode.h"
#include "engine/MMacroCommand.h"
#include "engine/MRemoveTrackCommand.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessorBase.h"
#include "graphed/GContextMenu.h"
#include "graphed/GOptionToolButton.h"
#include "graphed/GSelectTool.h"
#include "graphed/GToolGroup.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/dragdrop/UFileFilter.h"
#include "gui/drawing/UColor.h"
#include "gui/menus/UContextMenu.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UDesktop.h"
#include "marker/MMarkerTrackEvent.h"
#include "marker/PMarkerDevice.h"
#include "media/PAudioCDImporter.h"
#include "media/PMediaDescriptor.h"
#include "media/PMediaInsertion.h"
#include "media/PPool.h"
#include "media/PPoolWindow.h"
#include "midi/MMidiFilter.h"
#include "program/PComponentRegistry.h"
#include "project/PAddMultipleTracksDialog.h"
#include "project/PArrangeSetupDialog.h"
#include "project/PArrangement.h"
#include "project/PMidiFileImport.h"
#include "project/PProjectInteraction.h"
#include "project/PSwapSteps.h"
#include "project/PTrackMixerChannels.h"
#include "project/StudioAudioDevice.h"
#include "storage/FFileStream.h"
#include "storage/FFileSystem.h"
#include "storage/FNPath.h"
#include "tempo/PMasterTrackEditor.h"
#include "timeedit/PTimeScale.h"
#include "timeedit/PTrackColors.h"
#include "timeedit/PTrackList.h"
#include "timeedit/PTrackListEntry.h"
#include "timeedit/PTrackViewList.h"
#include "tools/PRangeSelectTool.h"
#include "transport/TGTransport.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimeDomain.h"
#include "transport/TransportDevice.h"
#include "zspinterfaces/PAudioExport.h"

#include <cstring>
#include <vector>

namespace {

UTranslationRecord markerExistsText { "This project already contains a marker track!" };
UTranslationRecord videoExistsText { "This project already contains a video track!" };
UTranslationRecord recordingText { "Can not add tracks while recording." };
UTranslationRecord audioLimitText { "Can not add more tracks. The audio track count is at the limit." };
UTranslationRecord groupLimitText { "Can not add more tracks. The group channel count is at the limit." };
UTranslationRecord addTrackText { "Add Track" };
UTranslationRecord removeTracksText { "Remove Selected Tracks" };
UTranslationRecord newProjectQuestion { "Do you want to create a new project?" };
UTranslationRecord createButton { "Create" };
UTranslationRecord noButton { "No" };
UTranslationRecord importMidiTitle { "Import MIDI" };
UTranslationRecord exportMidiTitle { "Export MIDI File" };
UTranslationRecord noMidiTrackText { "This project contains no MIDI track!" };

constexpr const char* audioName { "Audio" };
constexpr const char* midiName { "MIDI" };
constexpr const char* groupName { "Group Channel" };
constexpr const char* markerName { "Marker" };
constexpr const char* videoName { "Video" };
constexpr const char* multipleName { "Multiple" };
constexpr const char* videoTrackClass { "MVideoTrackEvent" };
constexpr int audioTrackKind { 1 };
constexpr int groupChannelKind { 4 };
constexpr int refused { -1 };
// Where the MIDI file dialogs start, in the defaults section "Default Paths".
constexpr const char* midiFilesKey { "MIDI Files" };
// The answers of the new-project question.
constexpr int createAnswer { 1 };
constexpr int noAnswer { 2 };

bool named(const GAction* action, const char* name) {
    return action->getName() == name;
}

bool isRecording() {
    const TGTransport* transport = TGTransport::get();
    return transport && transport->isRecording();
}

// The tracks of the kind that may still be added (at least 1 for audio, 2 for group
// channels), after the alerts; -1 without a device, 0 when none may be added.
int allowedTracks(const char* type) {
    PAudioDevice* device = studioAudioDevice();
    if (!device) return refused;
    if (device->isRecording()) {
        PProjectInteraction::alert(getTranslatedString(&recordingText));
        return 0;
    }
    const bool group = std::strcmp(type, groupName) == 0;
    const int free = device->countFreeTracks(group ? groupChannelKind : audioTrackKind);
    if (free < (group ? 2 : 1)) {
        PProjectInteraction::alert(getTranslatedString(group ? &groupLimitText : &audioLimitText));
        return 0;
    }
    return free;
}

bool hasMidiTrack(const MRoot* root) {
    const MDataNode* tracks = root->getNode();
    for (int at = 0; tracks && at < tracks->getEventCount(); ++at) {
        if (tracks->getEventAt(at)->isKindOf("MMidiTrackEvent")) return true;
    }
    return false;
}

// The filter lives above the project window's library and is made by its class name.
// Offered for every project: a list without audio tracks is a valid, empty session.
int exportAES31(MRoot* root, bool query) {
    CmObject* made = FClassRegistry::newInstance("PAES31Filter");
    auto* filter = dynamic_cast<UFileFilter*>(made);
    if (!filter) {
        if (made) made->release();
        return refused;
    }
    if (!query) filter->exportToFile(root, nullptr);
    filter->release();
    return 1;
}

FSharedHolder<FNPath> storedMidiFolder() {
    FSharedHolder<FNPath> folder(new FNPath(FNPath::folderKind));
    if (!folder->loadDefaultPath(midiFilesKey)) folder.reset();
    return folder;
}

// The next dialog starts in the folder of the file chosen.
void storeMidiFolderOf(const FNPath& file) {
    FNPath folder(file);
    folder.ascend();
    folder.storeAsDefaultPath(midiFilesKey);
}

}  // namespace

// ---- Messages ------------------------------------------------------------------------------

int PArrangeWindow::handleMessage(FMessage* message) {
    if (message->isId(GAction::submitMessage)) return onAction(message, false);
    if (message->isId(GAction::canPerformMessage)) return onAction(message, true);
    if (message->isId(menuChosenMessage)) return onMenuChosen(message);
    if (message->isId(contextMenuMessage)) return onContextMenu(message);
    if (message->isNamed("ToolConfigure")) return onToolConfigure(message);
    if (message->isNamed(UTextDisplay::mouseDownMessage)) return onValueMouseDown(message);
    if (message->isNamed(transportRateMessage)) return onTransportRate(message);
    if (message->isNamed("Record Snap") && trackViewList) return trackViewList->handleMessage(message);
    if (message->isNamed(modelCompareMessage)) return message->getObjectAttribute(modelAttribute) == root ? 1 : 0;
    return MTimeEditor::handleMessage(message);
}

int PArrangeWindow::onMenuChosen(FMessage* message) {
    const std::int32_t tag = message->getIntAttribute("Tag");
    if (tag != hideInfoItem && tag != showInfoItem) return MTimeEditor::handleMessage(message);
    showInfoValue->userSetValue(tag == showInfoItem ? 1 : 0);
    return 1;
}

int PArrangeWindow::onContextMenu(FMessage* message) {
    const int answer = MTimeEditor::handleMessage(message);
    auto* menu = dynamic_cast<UContextMenu*>(message->getObjectAttribute(contextMenuAttribute));
    if (answer == -1 || !menu) return answer;
    if (menu->getItemCount() > 0) menu->addItem(UContextMenu::separatorText, 0, nullptr);
    if (isInfoShown())
        menu->addItem(getTranslatedString(&hideInfoText), hideInfoItem, this);
    else
        menu->addItem(getTranslatedString(&showInfoText), showInfoItem, this);
    return answer;
}

int PArrangeWindow::onToolConfigure(FMessage* message) {
    const CmObject* tool = message->getObjectAttribute("Tool");
    if (!tool || !trackViewList) return 0;
    if (tool->isKindOf("GSelectTool")) {
        trackViewList->setSizeMode(static_cast<int>(message->getIntAttribute("OptionTag")));
        return 1;
    }
    if (!tool->isKindOf("PRangeSelectTool")) return 0;
    // "Selection B" is the range tool's alternate selection.
    auto* current = dynamic_cast<PRangeSelectTool*>(trackViewList->getTool());
    const bool alternate = message->getIntAttribute("OptionTag") == 1;
    if (current && ((current->getFlags() & PRangeSelectTool::alternateActiveFlag) != 0) != alternate)
        current->toggleAlternateSelection();
    return 1;
}

// Switches the range tool's option button between "Selection A" and "Selection B".
int PArrangeWindow::onToggleRangeSelection(bool query) {
    GToolGroup* group = findToolGroup();
    const int index = group ? group->getSelectedToolIndex() : -1;
    auto* button = index >= 0 ? dynamic_cast<GOptionToolButton*>(group->getButton(index)) : nullptr;
    const bool offered = trackViewList && dynamic_cast<PRangeSelectTool*>(trackViewList->getTool()) && button;
    if (!offered) return query ? 0 : 1;
    if (!query) button->selectOption(button->getCurrentOption() == 0 ? 1 : 0, true);
    return 1;
}

int PArrangeWindow::onValueMouseDown(FMessage* message) {
    const TransportDevice* device = TransportDevice::get();
    if (message->getIntAttribute("Tag") == valueTag && !(device && device->isRecordOn()) && document) {
        auto* dialog = new PArrangeSetupDialog(document.get());
        dialog->run();
        dialog->release();
    }
    return 1;
}

// ---- Commands ------------------------------------------------------------------------------

int PArrangeWindow::onAction(FMessage* message, bool query) {
    auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
    if (!action || !root) return MTimeEditor::handleMessage(message);
    // Interchange exports other issues build: not offered yet.
    if (named(action, "Export OMF") || named(action, "Export OpenTL")) return refused;
    if (named(action, "Export AES31")) return exportAES31(root, query);
    if (action->getCategory() == "AddTrack") return onAddTrack(action, query);
    if (action->getCategory() == "Project") {
        if (const int answer = onProjectCommand(action, message, query)) return answer;
    }
    if (action->getCategory() == "File") {
        if (const int answer = onFileCommand(action, query)) return answer;
    }
    if (action->getCategory() == "Media") {
        PPool* pool = PPool::findForRoot(root);
        message->addObjectAttribute("Window", this, false);
        if (const int answer = pool ? pool->handleMessage(message) : 0) return answer;
    }
    if (action->getCategory() == audioName && named(action, "Find Selected in Pool")) return findSelectedInPool(query);
    if (action->getCategory() == "Tool" && named(action, "Toggle Range Selection"))
        return onToggleRangeSelection(query);
    if (action->getCategory() == "Edit" && (named(action, "Zoom In Vertical") || named(action, "Zoom Out Vertical"))) {
        if (query) return 1;
        UIntValue* height = trackList->getHeightZoom();
        const int range = height->getMax() - height->getMin();
        const int step = static_cast<int>(range * 0.05 + 0.5);
        height->setValue(std::clamp(height->getValue() + (named(action, "Zoom In Vertical") ? -step : step),
                                    height->getMin(), height->getMax()));
        return 1;
    }
    return MTimeEditor::handleMessage(message);
}

// The clips of the selected events, shown selected in the pool window, which opens for them.
int PArrangeWindow::findSelectedInPool(bool query) {
    CmLinkedList clips;
    if (!trackViewList || !trackViewList->collectSelectedNodes("PAudioClip", clips, query)) return refused;
    if (query) return 1;
    std::vector<CmObject*> objects;
    auto walk = clips.createIterator();
    while (!walk->isDone()) objects.push_back(walk->next());
    openWindowOfKind(0, true);
    if (PPool* pool = PPool::findForRoot(root)) pool->showInPoolWindow(objects);
    return 1;
}

int PArrangeWindow::onAddTrack(GAction* action, bool query) {
    if (query) return 1;
    const char* name = action->getName().getChars();
    int count = 1;
    const char* type = name;
    if (std::strcmp(name, multipleName) == 0) {
        auto* dialog = new PAddMultipleTracksDialog;
        dialog->run();
        const bool confirmed = dialog->isConfirmed();
        count = dialog->getCount();
        type = dialog->getTypeName();
        dialog->release();
        if (!confirmed) return 1;
    }
    const bool audioKind = std::strcmp(type, audioName) == 0 || std::strcmp(type, groupName) == 0;
    if (audioKind) {
        const int allowed = allowedTracks(type);
        if (allowed <= 0) return allowed < 0 ? refused : 1;
        count = std::min(count, allowed);
    }
    MListNode* tracks = static_cast<MListNode*>(root->getNode());
    int index = -1;
    for (int at = 0; at < tracks->getEventCount(); ++at)
        if (tracks->getEventAt(at)->isSelected()) index = at;
    FSharedHolder<MMacroCommand> macro(new MMacroCommand);
    if (std::strcmp(type, markerName) == 0) {
        auto* device = dynamic_cast<PMarkerDevice*>(root->getMarkerDevice());
        MTrackEvent* marker = device ? device->getTrack() : nullptr;
        if (marker && marker->getParent()) {
            PProjectInteraction::alert(getTranslatedString(&markerExistsText));
            return 1;
        }
        if (marker) {
            PTrackColors::colourNewTrack(marker, tracks->getEventCount());
            marker->retain();
            macro->append(new MInsertTrackCommand(marker, tracks, index));
        }
    } else {
        if (std::strcmp(type, videoName) == 0) {
            for (int at = 0; at < tracks->getEventCount(); ++at)
                if (tracks->getEventAt(at)->isKindOf(videoTrackClass)) {
                    PProjectInteraction::alert(getTranslatedString(&videoExistsText));
                    return 1;
                }
        }
        const bool numbered = std::strcmp(type, groupName) != 0;
        PComponentRegistry* registry = PComponentRegistry::get();
        for (int made = 0; registry && made < count; ++made) {
            auto* track = dynamic_cast<MEvent*>(registry->createByName(root, PComponentRegistry::trackTypes, type));
            if (!track) break;
            if (std::strcmp(type, midiName) == 0 && track->getNode())
                track->getNode()->setTimeDomain(TTimeDomain(root->getTempoTrack(), root->getSignatureTrack()));
            PTrackColors::colourNewTrack(track, tracks->getEventCount() + made);
            auto* insert = new MInsertTrackCommand(track, tracks, index);
            insert->setFlag(MInsertTrackCommand::uniqueNameFlag, numbered);
            macro->append(insert);
            if (index != -1) ++index;
        }
    }
    macro->performWithActionIfNotEmpty(action, getTranslatedString(&addTrackText), root);
    return 1;
}

int PArrangeWindow::onProjectCommand(GAction* action, FMessage*, bool query) {
    if (named(action, "Remove Track")) {
        if (isRecording()) return refused;
        std::vector<MEvent*> removing;
        for (int index = 0; index < trackList->countEntries(); ++index) {
            PTrackListEntry* entry = trackList->entryAt(index);
            MTrackEvent* track = entry->getTrack();
            if (!entry->isSelected() || !track || !track->isSelected() || track->getParent() != root->getNode())
                continue;
            if (std::find(removing.begin(), removing.end(), track) == removing.end()) removing.push_back(track);
        }
        if (query) return removing.empty() ? refused : 1;
        FSharedHolder<MMacroCommand> macro(new MMacroCommand);
        for (MEvent* track : removing) macro->append(new MRemoveTrackCommand(track, root->getNode()));
        macro->performWithActionIfNotEmpty(action, getTranslatedString(&removeTracksText), root);
        return 1;
    }
    if (named(action, "TrackColor")) {
        PSwapSteps* steps = nullptr;
        FSharedHolder<GAction> colouring(PSwapSteps::newAction("Project", "TrackColor", steps));
        for (int index = 0; index < trackList->countEntries(); ++index) {
            if (!trackList->entryAt(index)->isSelected()) continue;
            auto* step = new GAction("Project", "TrackColor");
            if (auto* color = dynamic_cast<UColor*>(action->getObjectAttribute("Color")))
                step->addObjectAttribute("Color", new UColor(*color), true);
            step->addIntAttribute("Index", index);
            step->setTarget(trackList);
            steps->add(step);
        }
        if (query || steps->count() == 0) return steps->count() > 0 ? 1 : refused;
        if (GActionProcessorBase* processor = getActionProcessor()) processor->perform(colouring.get());
        return 1;
    }
    static constexpr struct {
        const char* name;
        int kind;
    } openers[] { { "Open Pool", 0 },       { "Open Markers", 1 }, { "Open MasterTrack", 4 },
                  { "Open Trackmixer", 2 }, { "Open Browser", 3 }, { "Open Track Sheet", 6 } };
    for (const auto& opener : openers) {
        if (!named(action, opener.name)) continue;
        // The pool's, the markers', the tempo track's, the browser's and the track sheet's windows exist so
        // far, and the track mixer's where the program made the project one; the others stay disabled.
        const bool trackMixer = opener.kind == trackMixerKind && root && root->getTrackMixer();
        if (opener.kind != 0 && opener.kind != masterTrackKind && opener.kind != markerWindowKind &&
            opener.kind != browserKind && opener.kind != trackSheetKind && !trackMixer)
            return refused;
        if (!query) openWindowOfKind(opener.kind, true);
        return 1;
    }
    if (named(action, "Setup")) {
        const TransportDevice* device = TransportDevice::get();
        if (device && device->isRecordOn()) return refused;
        if (query) return 1;
        document->syncSetupFromTransport();
        auto* dialog = new PArrangeSetupDialog(document.get());
        dialog->run();
        dialog->release();
        return 1;
    }
    if (named(action, "Auto Fades Settings")) {
        if (query) return 1;
        // The dialog's library sits above this one: it is made by class name.
        FSharedHolder<CmObject> maker(FClassRegistry::newInstance(autoFadeEditorClass));
        if (!maker) return refused;
        FMessage message(runAutoFadesMessage);
        message.addObjectAttribute(UDesktop::modelAttribute, root, false);
        return maker->handleMessage(&message) == 1 ? 1 : refused;
    }
    return 0;
}

int PArrangeWindow::importMidiFile(bool query) {
    if (query) return 1;
    const int answer =
        PProjectInteraction::alert(getTranslatedString(&newProjectQuestion), getTranslatedString(&createButton),
                                   getTranslatedString(&noButton), getTranslatedString(&cancelButton));
    // A new project from the file is the application's to make.
    if (answer == createAnswer) return 0;
    if (answer != noAnswer || !root) return refused;
    PProjectInteraction* user = PProjectInteraction::current();
    const FSharedHolder<FNPath> start = storedMidiFolder();
    const FSharedHolder<FNPath> chosen(
        user ? user->chooseFileToOpen(getTranslatedString(&importMidiTitle), &MMidiFilter::midiFileType(), start.get())
             : nullptr);
    if (!chosen) return refused;
    storeMidiFolderOf(*chosen);
    // A refused file has been told to the user; an aborted import left the project as it was.
    if (PMidiFileImport::importFile(root, chosen.get(), true) != PMidiFileImport::Result::imported) return refused;
    // Tempo and setup of the file take effect in the project that plays.
    if (document) document->takePlayFocus();
    return 1;
}

int PArrangeWindow::exportMidiFile(bool query) {
    if (!root) return refused;
    if (!hasMidiTrack(root)) {
        if (!query) PProjectInteraction::alert(getTranslatedString(&noMidiTrackText));
        return refused;
    }
    if (query) return 1;
    PProjectInteraction* user = PProjectInteraction::current();
    const FSharedHolder<FNPath> start = storedMidiFolder();
    const FSharedHolder<FNPath> chosen(
        user ? user->chooseFileToSave(getTranslatedString(&exportMidiTitle), &MMidiFilter::midiFileType(), start.get())
             : nullptr);
    if (!chosen) return refused;
    storeMidiFolderOf(*chosen);
    const FSharedHolder<MMidiFilter> filter(new MMidiFilter());
    return filter->exportToPath(root, chosen.get()) ? 1 : refused;
}

int PArrangeWindow::onFileCommand(GAction* action, bool query) {
    if (named(action, "Import MIDI File")) return importMidiFile(query);
    if (named(action, "Export MIDI File")) return exportMidiFile(query);
    if (named(action, "Import from Audio CD")) {
        PPool* pool = PPool::findForRoot(root);
        if (!PAudioCDImporter::isOffered(PAudioCDImporter::commandName) || !pool) return refused;
        if (query) return 1;
        // The grabbed tracks go into the pool and, as imported audio files do, onto the
        // selected track at the cursor.
        std::vector<PMediaDescriptor*> grabbed;
        if (!PAudioCDImporter::importInto(pool, &grabbed) || grabbed.empty()) return 1;
        const std::vector<CmObject*> objects(grabbed.begin(), grabbed.end());
        PMediaInsertion::insertMediaIntoProject(pool, PMediaInsertion::atCursorCommand, objects, false);
        return 1;
    }
    if (named(action, "Export Audio Mixdown")) return query ? 1 : PAudioExport::exportCommand();
    const bool audio = named(action, "Import Audiofile");
    const bool fromVideo = named(action, "Import Audio from Video");
    const bool video = named(action, "Import Videofile");
    if (!audio && !fromVideo && !video) return 0;
    PPool* pool = PPool::findForRoot(root);
    if (!pool) return refused;
    if (query) return 1;
    std::vector<PMediaDescriptor*> imported;
    if (audio) pool->importAudio(&imported);
    if (fromVideo) pool->importAudioFromVideo(&imported);
    if (video) pool->importVideo(&imported);
    if (imported.empty()) return 1;
    const std::vector<CmObject*> objects(imported.begin(), imported.end());
    PMediaInsertion::insertMediaIntoProject(pool, PMediaInsertion::atCursorCommand, objects, false);
    return 1;
}

// ---- Windows of the project ------------------------------------------------------------------

UWindow* PArrangeWindow::openWindowOfKind(int kind, bool show) {
    if (kind == masterTrackKind && root) {
        UDesktop* desktop = UDesktop::get();
        UWindow* window = desktop ? desktop->findWindow("PMasterTrackEditor", root->getTempoTrack()) : nullptr;
        if (!window) {
            window = PMasterTrackEditor::openForRoot(root);
            if (!window) return nullptr;
            addOwnedWindow(window);
        }
        if (show) {
            window->show();
            window->select();
        }
        return window;
    }
    if (kind == markerWindowKind && root) return openMarkerWindow(show);
    if (kind == browserKind && root) return openBrowserWindow(show);
    if (kind == trackSheetKind && root) return openTrackSheetWindow(show);
    if (kind == trackMixerKind && root && root->getTrackMixer()) return openTrackMixerWindow(show);
    if (kind != 0 || !root) return nullptr;
    PPool* pool = PPool::findForRoot(root);
    if (!pool) return nullptr;
    const bool wasOpen = pool->findPoolWindow() != nullptr;
    // Asked only to find it, an open pool window stays where it is.
    if (wasOpen && !show) return pool->findPoolWindow();
    auto* window = dynamic_cast<UWindow*>(pool->openWindow(PPool::poolWindowKind));
    if (!window) return nullptr;
    if (!wasOpen) addOwnedWindow(window);
    if (show) {
        window->show();
        window->select();
    }
    return window;
}

// The marker window takes this window's time scale and closes with it.
// The mixer shows the tracks' channels as they stand; it is the project window's own, so that
// it closes with the project whose device it shows.
UWindow* PArrangeWindow::openTrackMixerWindow(bool show) {
    PTrackMixerChannels::follow(root);
    auto* window = dynamic_cast<UWindow*>(root->getTrackMixer()->openWindow(0));
    if (!window) return nullptr;
    if (window->getOwnerWindow() != this) addOwnedWindow(window);
    if (show) {
        window->show();
        window->select();
    }
    return window;
}

UWindow* PArrangeWindow::openMarkerWindow(bool show) {
    auto* device = dynamic_cast<PMarkerDevice*>(root->getMarkerDevice());
    UWindow* window = device ? device->openWindow(getTimeScale()) : nullptr;
    if (!window) return nullptr;
    addOwnedWindow(window);
    if (show) {
        window->show();
        window->select();
    }
    return window;
}

// The browser's library sits above this one: its window is made by class name.
UWindow* PArrangeWindow::openBrowserWindow(bool show) {
    UDesktop* desktop = UDesktop::get();
    UWindow* window = desktop ? desktop->findWindow(browserClass, root) : nullptr;
    if (!window) {
        FSharedHolder<CmObject> maker(FClassRegistry::newInstance(browserClass));
        if (!maker) return nullptr;
        FMessage message(openBrowserMessage);
        message.addObjectAttribute(UDesktop::modelAttribute, root, false);
        if (maker->handleMessage(&message) != 1) return nullptr;
        window = dynamic_cast<UWindow*>(message.getObjectAttribute(browserWindowAttribute));
        if (!window) return nullptr;
        addOwnedWindow(window);
    }
    if (show) {
        window->show();
        window->select();
    }
    return window;
}

// The project document makes the track sheet's window; it closes with this window.
UWindow* PArrangeWindow::openTrackSheetWindow(bool show) {
    auto* window = document ? dynamic_cast<UWindow*>(document->openWindow(PArrangement::trackSheetKind)) : nullptr;
    if (!window) return nullptr;
    if (window->getOwnerWindow() != this) addOwnedWindow(window);
    if (show) {
        window->show();
        window->select();
    }
    return window;
}

int PArrangeWindow::insertTransfer(CmObject* package, UView* target, bool intoSelectedTrack) {
    if (!package || !target) return 0;
    FSharedHolder<GAction> action(new GAction(PMediaInsertion::actionCategory, PMediaInsertion::actionName));
    action->addObjectAttribute(PMediaInsertion::transferAttribute, package, false);
    if (intoSelectedTrack) action->addIntAttribute(PMediaInsertion::selectedTrackAttribute, 1);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    return target->handleMessage(&message);
}
