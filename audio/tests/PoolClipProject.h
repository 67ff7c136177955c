#pragma once

// A project pool over a project folder for the pool window's tests with the
// program's own audio clips, and clips imported into it from files sox makes.

#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/PPathToAudioFileFilter.h"
#include "audiofile/AudioImage.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/FSharedHolder.h"
#include "engine/MRoot.h"
#include "gui/dragdrop/UConverter.h"
#include "media/PPool.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// A project pool over a project folder, and clips imported into it from files sox makes.
class PoolClipProject {
public:
    PoolClipProject() {
        registerAudioHandlers();
        converter.addObjectFilter(new PPathToAudioFileFilter);
        root->setSampleRate(44100.0f);
        root->setRecordFormat(16.0f);
        std::filesystem::create_directories(folder.file("project/Audio"));
        pool = PPool::findForRoot(root.get());
        if (pool) pool->setProjectDirectory(project.get());
        PPool::setImportMode(PPool::convertIfNeededMode);
    }
    ~PoolClipProject() { PPool::setImportMode(PPool::askMode); }

    // The clip of a sox file with its peaks built, or null.
    PAudioClip* importSox(const std::string& name, const std::string& effects) {
        const std::string path = folder.file(name);
        testsupport::runCommand("sox -D -n -r 44100 -b 16 -c 1 '" + path + "' " + effects + " 2>/dev/null");
        FSharedHolder<FNPath> file(new FNPath(path.c_str(), FNPath::fileKind));
        std::vector<FNPath*> chosen { file.get() };
        std::vector<PMediaDescriptor*> imported;
        user.buttons = { 1 };
        EXPECT_TRUE(pool && pool->importFiles(chosen, false, &imported, "PAudioClip"));
        auto* clip = imported.size() == 1 ? dynamic_cast<PAudioClip*>(imported[0]) : nullptr;
        PAudioImage* image = clip ? clip->getAudioImage(true) : nullptr;
        EXPECT_NE(image, nullptr);
        EXPECT_TRUE(image && image->getPeakData()->build(0, 0));
        return image ? clip : nullptr;
    }

    testsupport::TemporaryFolder folder;
    FNFileSystem files;
    UConverter converter;
    ScriptedInteraction user;
    FSharedHolder<MRoot> root { new MRoot("Song") };
    FSharedHolder<FNPath> project { new FNPath(folder.file("project").c_str(), FNPath::folderKind) };
    PPool* pool { nullptr };
};
