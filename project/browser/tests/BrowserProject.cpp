#include "project/browser/tests/BrowserProject.h"

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/CmText.h"
#include "devices/PDeviceLink.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "graphed/GAction.h"
#include "graphed/GActionProcessor.h"
#include "graphed/GTreeEntry.h"
#include "midi/MMidiNote.h"
#include "midi/MMidiPartEvent.h"
#include "midi/MMidiProgramChange.h"
#include "midi/MMidiSysex.h"
#include "midi/MMidiTrack.h"
#include "midi/MMidiTrackEvent.h"
#include "project/browser/PArrBrowseLink.h"
#include "storage/FDefaultPool.h"
#include "transport/TTimeDomain.h"

std::string BrowserProject::writeWave(const std::string& path, std::int64_t frames) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (std::size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<std::int16_t>(static_cast<int>(n % 200) * 100 - 10000);
    const std::string data(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(std::int16_t));
    writeFile(path, riffWave(LittleEndian().chunk("fmt ", pcmFormat(1, 44100, 16)).chunk("data", data).bytes));
    return path;
}

namespace {

template <class T>
T* insertInto(MEvent* owner, T* event) {
    static_cast<MListNode*>(owner->getNode())->insertEvent(event);
    return event;
}

}  // namespace

void BrowserProject::SetUp() {
    WindowTest::SetUp();
    registerAudioHandlers();
    PArrInformer::registerDefaults();
    root.reset(new MRoot("Song"));
    root->setSampleRate(static_cast<float>(rate));
    root->setLength(100.0);
    keys = insertInto(root.get(), new MMidiTrackEvent("Keys", new MMidiTrack()));
    keys->setLength(100.0);
    riff = new MMidiPartEvent("Riff", TTimeDomain());
    riff->setStart(2.0);
    riff->setLength(10.0);
    insertInto(keys, riff);
    note = new MMidiNote();
    note->setStart(1.0);
    note->setLength(0.5);
    note->setData1(60);
    note->setData2(100);
    insertInto(riff, note);
    program = new MMidiProgramChange();
    program->setStart(0.5);
    program->setData1(5);
    insertInto(riff, program);
    const std::uint8_t message[] = { 0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7 };
    sysex = new MMidiSysex(message, static_cast<int>(sizeof message));
    sysex->setStart(3.0);
    insertInto(riff, sysex);
    drums = insertInto(root.get(), new MAudioTrackFolder(root.get(), PDeviceLink(), "Drums"));
    drumTrack = drums->getAudioTrackEvent();
    clip.reset(
        new PAudioClip(nativePath(writeWave(folder.file("drums.wav"), 2 * static_cast<std::int64_t>(rate))).get()));
    kick = new MAudioEvent(clip.get());
    kick->setStart(1.0);
    kick->setLength(rate / 2);
    insertInto(drumTrack, kick);
    snare = new MAudioEvent(clip.get());
    snare->setStart(4.0);
    snare->setOffset(rate / 2);
    snare->setLength(rate / 2);
    insertInto(drumTrack, snare);
    openBrowser();
}

void BrowserProject::TearDown() {
    informer.reset();
    tree.reset();
    root.reset();
    clip.reset();
    WindowTest::TearDown();
}

void BrowserProject::openBrowser() {
    informer.reset();
    tree.reset(
        new GTree(nullptr, new PArrBrowseLink(nullptr, root.get()), GTree::releaseObjectsFlag | GTree::sortedFlag));
    informer.reset(new PArrInformer(tree.get(), root.get()));
    informer->setFilterValue(filter.get());
    informer->setInsertKindValue(insertKinds.get());
    informer->setDomainValue(domain.get());
}

GTreeEntry* BrowserProject::entryOf(const CmObject* object) {
    tree->fillAll();
    return tree->findEntry(object);
}

std::vector<std::string> BrowserProject::childTitles(GTreeEntry* entry) {
    std::vector<std::string> titles;
    tree->fillChildren(entry);
    for (GTreeEntry* child = entry ? entry->getFirstChild() : nullptr; child; child = child->getNextSibling()) {
        CmText title;
        tree->getTitle(child, title);
        titles.emplace_back(title.getChars());
    }
    return titles;
}

std::string BrowserProject::cellText(const CmObject* object, int column) {
    CmText text;
    informer->getCellText(entryOf(object), column, text);
    return text.getChars();
}

std::string BrowserProject::undoTitle() const {
    GAction* top = root->getHistory()->peekUndo();
    return top ? top->getTitle().getChars() : "";
}

int BrowserProject::undoCount() const {
    return root->getHistory()->getUndoCount();
}
