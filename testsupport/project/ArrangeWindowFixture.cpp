#include "testsupport/project/ArrangeWindowFixture.h"

#include "collect/FDependencies.h"
#include "collect/FMessage.h"
#include "engine/MListNode.h"
#include "engine/MPartNode.h"
#include "engine/MRoot.h"
#include "engine/MTrackEvent.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "project/PTrackNameControls.h"
#include "storage/FDefaultPool.h"

#include <chrono>

namespace {

CmObject* makeTrack(const char* name) {
    FSharedHolder<MPartNode> node(new MPartNode(name));
    return new MTrackEvent(node.get(), nullptr);
}

CmObject* makeAudio(CmObject*) {
    return makeTrack("Audio");
}
CmObject* makeMidi(CmObject*) {
    return makeTrack("MIDI");
}
CmObject* makeGroup(CmObject*) {
    return makeTrack("Group");
}

}  // namespace

void ArrangeWindowTest::SetUp() {
    WindowTest::SetUp();
    FDefaultPool::getGlobal()->clear();
    previousUser = PProjectInteraction::install(&user);
    transport = std::make_unique<TGTransport>();
    transportDevice = new TransportDevice;
    transportDevice->setTarget(nullptr);
    ticker = std::thread([this] {
        while (!stopTicking) {
            transport->processCommands();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    registry = std::make_unique<PComponentRegistry>();
    registry->registerComponent(PComponentRegistry::trackTypes, "Audio", 1000, &makeAudio);
    registry->registerComponent(PComponentRegistry::trackTypes, "MIDI", 1000, &makeMidi);
    registry->registerComponent(PComponentRegistry::trackTypes, "Group Channel", 1000, &makeGroup);
    PTrackNameControls::registerDefaultViews();
    studio.reset(new PStudio);
    audio = new LimitedAudioDevice;
    studio->addDevice(audio, 0);
    audio->release();
    projects.reset(new MProject);
    PArrangeWindow::startUp();
    projectFolder.reset(new FNPath(folder.file("Song/").c_str(), FNPath::folderKind));
}

void ArrangeWindowTest::TearDown() {
    user.answer = 2;
    for (PArrangeWindow* open : { window })
        if (open && document && document->getWindow() == open) document->closeWindow();
    settle();
    document.reset();
    WindowTest::TearDown();
    stopTicking = true;
    ticker.join();
    studio->removeDevice(audio);
    studio.reset();
    projects.reset();
    registry.reset();
    transportDevice->release();
    transport.reset();
    PProjectInteraction::install(previousUser);
}

PArrangeWindow* ArrangeWindowTest::openProject() {
    document.reset(new PArrangement(projectFolder.get()));
    window = dynamic_cast<PArrangeWindow*>(document->openWindow(0));
    if (!window) return nullptr;
    desktop->addOwnedWindow(window);
    window->show();
    settle();
    return window;
}

int ArrangeWindowTest::send(PArrangeWindow* target, GAction* action, bool query) {
    FMessage message(query ? GAction::canPerformMessage : GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action, false);
    const int answer = target->handleMessage(&message);
    settle();
    return answer;
}

int ArrangeWindowTest::command(const char* category, const char* name, bool query) {
    FSharedHolder<GAction> action(new GAction(category, name));
    return send(window, action.get(), query);
}

MTrackEvent* ArrangeWindowTest::trackAt(int index) const {
    auto* tracks = static_cast<MListNode*>(document->getRoot()->getNode());
    return dynamic_cast<MTrackEvent*>(tracks->getEventAt(index));
}

std::vector<std::string> ArrangeWindowTest::trackNames() const {
    std::vector<std::string> names;
    auto* tracks = static_cast<MListNode*>(document->getRoot()->getNode());
    for (int index = 0; index < tracks->getEventCount(); ++index) {
        const CmText* name = tracks->getEventAt(index)->getName();
        names.emplace_back(name ? name->getChars() : "");
    }
    return names;
}

int ArrangeWindowTest::undoCount() const {
    return document->getRoot()->getHistory()->getUndoCount();
}

void ArrangeWindowTest::settle() {
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pump();
}
