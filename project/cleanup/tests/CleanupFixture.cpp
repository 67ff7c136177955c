#include "project/cleanup/tests/CleanupFixture.h"

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MFadeIn.h"
#include "audio/PAudioClip.h"
#include "audiofile/AudioFile.h"
#include "audiofile/PeakFileHeader.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FFileType.h"
#include "devices/PDeviceLink.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "media/PPool.h"
#include "project/PArrangement.h"
#include "project/cleanup/PCleanupScan.h"
#include "storage/FFileStream.h"
#include "storage/FRiffArchive.h"
#include "testsupport/FileContents.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The program's project types live above this library; these stand for them.
const FFileType cleanupTestProject { "Tarvex Project File", "JQPR", "tpr", "tpr",
                                     "audio/x-vnd.Velmorant-Tarvex-Project" };
const FFileType cleanupTestBackup { "Tarvex Project Backup File", "BAK ", "BAK", "bak",
                                    "audio/x-vnd.Velmorant-Tarvex-Project" };

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

CleanupTree::CleanupTree() {
    registerAudioHandlers();
    top = trimmed(testsupport::runCommand("mktemp -d"));
    EXPECT_TRUE(!top.empty() && std::filesystem::is_directory(top));
}

CleanupTree::~CleanupTree() {
    std::error_code ignored;
    std::filesystem::permissions(top, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(top, ignored);
}

std::vector<const FFileType*> CleanupTree::projectTypes() {
    return { &cleanupTestProject, &cleanupTestBackup };
}

FSharedHolder<FNPath> CleanupTree::folderPath(const std::string& relative) const {
    const std::string path = relative.empty() ? top + "/" : file(relative) + "/";
    return FSharedHolder<FNPath>(new FNPath(path.c_str(), FNPath::folderKind));
}

std::string CleanupTree::wave(const std::string& relative, int frames, int channels) const {
    const std::string path = file(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testsupport::runCommand("sox -D -n -r 44100 -b 16 -c " + std::to_string(channels) + " '" + path + "' synth " +
                            std::to_string(frames) + "s sine 440 2>/dev/null");
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    return path;
}

void CleanupTree::peakFor(const std::string& audio, const std::string& relative) const {
    FSharedHolder<AudioFile> stream(new AudioFile(nativePath(file(audio)).get()));
    PeakFileHeader header;
    fillPeakFileHeader(stream.get(), header, nullptr);
    stream->close();
    std::uint8_t bytes[PeakFileHeader::byteSize] {};
    header.toBytes(bytes);
    std::filesystem::create_directories(std::filesystem::path(file(relative)).parent_path());
    testsupport::writeFile(file(relative), std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

void CleanupTree::orphanPeak(const std::string& relative) const {
    PeakFileHeader header;
    header.channels = 2;
    header.length = 777;
    std::uint8_t bytes[PeakFileHeader::byteSize] {};
    header.toBytes(bytes);
    testsupport::writeFile(file(relative), std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::set<std::string> CleanupTree::listed(const PCleanupScan& scan) {
    std::set<std::string> paths;
    for (const auto& path : scan.getResults()) paths.insert(path->fullPath().getChars());
    return paths;
}

// A project in Song/: its pool uses used.wav, its event fades in from Edits/fade.wav.
void CleanupTree::makeProject() {
    const std::string used = wave("Song/Audio/used.wav", 4410);
    const std::string fade = wave("Song/Edits/fade.wav", 100);
    FSharedHolder<FNPath> folder = folderPath("Song");
    FSharedHolder<PArrangement> document(new PArrangement(folder.get()));
    MRoot* root = document->getRoot();
    root->setSampleRate(44100.0f);
    PPool* pool = PPool::findForRoot(root);
    ASSERT_NE(pool, nullptr);
    auto* clip = new PAudioClip(nativePath(used).get());
    pool->addMediaDescriptor(clip, nullptr);
    auto* track = new MAudioTrackFolder(root, PDeviceLink(), "Track");
    static_cast<MListNode*>(root->getNode())->insertEvent(track);
    auto* event = new MAudioEvent(clip);
    event->setStart(1.0);
    event->setLength(4000.0);
    static_cast<MListNode*>(track->getAudioTrackEvent()->getNode())->insertEvent(event);
    event->setFadeInLength(100.0);
    FSharedHolder<AudioFile> fadeFile(new AudioFile(nativePath(fade).get()));
    event->getFadeIn()->setFadeFile(fadeFile.get());
    FSharedHolder<FNPath> target(new FNPath(file("Song/Song.tpr").c_str(), FNPath::fileKind));
    // As saving does: the pool remembers where its project lies, so that a moved one is recognised.
    pool->setPoolFilePath(target.get());
    FFileStream* stream = files.createFile(target.get(), FFileStream::writeAccess);
    ASSERT_NE(stream, nullptr);
    stream->swap = 1;
    {
        FRiffArchive container(stream);
        ASSERT_TRUE(container.addObject("Arrangement1", document.get()));
        ASSERT_TRUE(container.write(FRiffArchive::projectFormType));
    }
    files.closeFile(stream);
}

// A pool file in Library/ whose second medium is gone.
void CleanupTree::makeLibraryPool() {
    const std::string kept = wave("Library/kept.wav", 2205);
    const std::string gone = wave("Library/gone.wav", 2206);
    FSharedHolder<FNPath> folder = folderPath("Library");
    FSharedHolder<PPool> pool(new PPool(folder.get()));
    for (const std::string& path : { kept, gone }) {
        auto* clip = new PAudioClip(nativePath(path).get());
        pool->addMediaDescriptor(clip, nullptr);
    }
    FSharedHolder<FNPath> target(new FNPath(file("Library/Library.tpl").c_str(), FNPath::fileKind));
    ASSERT_TRUE(pool->writePoolFile(target.get()));
    std::filesystem::remove(gone);
}

std::set<std::string> CleanupTree::makeTree() {
    makeProject();
    makeLibraryPool();
    std::set<std::string> expected;
    expected.insert(wave("Song/Audio/unused.wav", 3000));
    expected.insert(wave("Library/stray.wav", 1000));
    // Audio outside every project folder is nobody's business.
    wave("Elsewhere/loose.wav", 1500);
    peakFor("Song/Audio/used.wav", "Song/Images/used.peak");
    orphanPeak("Song/Images/orphan.peak");
    expected.insert(file("Song/Images/orphan.peak"));
    // Two peak files of one audio file: the walk finds the shallower one first.
    wave("Elsewhere/twice.wav", 1234, 2);
    peakFor("Elsewhere/twice.wav", "Peaks/twice.peak");
    peakFor("Elsewhere/twice.wav", "Peaks/Older/twice.peak");
    expected.insert(file("Peaks/Older/twice.peak"));
    std::filesystem::create_directories(file("Broken"));
    testsupport::writeFile(file("Broken/Broken.tpl"), "not a chunk container at all");
    expected.insert(file("Broken/Broken.tpl"));
    std::filesystem::create_directory_symlink(top, file("Song/loop"));
    return expected;
}
