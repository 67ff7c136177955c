#include "audio/editors/tests/SampleEditorFixture.h"

#include "audio/PAudioImage.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioImage.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FMessage.h"
#include "engine/MEditContext.h"
#include "graphed/GAction.h"
#include "gui/layouts/UWindowManager.h"
#include "media/PPool.h"
#include "storage/FDefaultPool.h"
#include "storage/FDefaults.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "timeedit/PTimeScale.h"

#include <filesystem>

void SampleEditorTest::SetUp() {
    AudioLaneTest::SetUp();
    PSampleEditor::registerSampleEditorViews();
    std::filesystem::create_directories(file("project/Audio"));
    projectFolder.reset(new FNPath(file("project").c_str(), FNPath::folderKind));
    pool = PPool::findForRoot(root.get());
    if (pool) pool->setProjectDirectory(projectFolder.get());
    root->activate();
}

void SampleEditorTest::TearDown() {
    root->deactivate();
    AudioLaneTest::TearDown();
    UWindowManager::getInstance()->setFlag(UWindowManager::openingDocumentFlag, false);
}

PAudioClip* SampleEditorTest::poolClip(const std::string& name, const std::string& format, const std::string& effects) {
    const std::string path = file("project/Audio/" + name);
    testsupport::runCommand("sox -D -n " + format + " '" + path + "' " + effects + " 2>/dev/null");
    auto* clip = new PAudioClip(nativePath(path).get());
    if (!pool || !pool->addMediaDescriptor(clip, nullptr)) return nullptr;
    if (PAudioImage* image = clip->getAudioImage(true)) image->getPeakData()->build(0, 0);
    return clip;
}

PSampleEditor* SampleEditorTest::openClip(PAudioClip* clip) {
    FSharedHolder<MEditContext> context(new MEditContext(root.get(), clip));
    PSampleEditor* window = PSampleEditor::createSampleEditor(clip, context.get());
    if (!window) return nullptr;
    editor->addOwnedWindow(window);
    window->show();
    settle();
    return window;
}

PSampleEditor* SampleEditorTest::openEvent(MAudioEvent* event) {
    FSharedHolder<GAction> action(new GAction("Edit", "Open"));
    action->addObjectAttribute("Object", event, false);
    FMessage message(GAction::submitMessage);
    message.addObjectAttribute(GAction::actionAttribute, action.get(), false);
    list->handleMessage(&message);
    settle();
    const CmLinkedList& owned = editor->getOwnedWindows();
    for (int index = owned.getCount() - 1; index >= 0; --index)
        if (auto* window = dynamic_cast<PSampleEditor*>(owned.at(index))) return window;
    return nullptr;
}

void SampleEditorTest::showFrames(PSampleEditor* window, double first, double last) {
    const TTimeDomain& frames = window->getViewer()->getSampleDomain();
    window->setVisibleRange(TTime(frames, first), TTime(frames, last), true);
    settle();
}

void SampleEditorTest::close(PSampleEditor* window) {
    window->destroy();
    settle();
}

FDefaults* SampleEditorTest::section() const {
    return defaults->getSection(PSampleEditor::section, 0);
}

int SampleEditorTest::undoSteps() const {
    return undoCount();
}

std::vector<std::int16_t> SampleEditorTest::clusterFrames(AudioCluster* cluster) {
    std::vector<std::int16_t> frames;
    if (!cluster) return frames;
    FSharedHolder<AudioAccessor> accessor(new AudioAccessor(cluster, 0, false));
    accessor->setBitsPerSample(16);
    accessor->setSampleType(AudioStream::signedSamples);
    const std::int64_t count = cluster->getLength();
    frames.resize(static_cast<std::size_t>(count * std::max(1, cluster->getChannelCount())));
    accessor->setPosition(0);
    accessor->readFrames(count, frames.data());
    return frames;
}
