#pragma once

// A folder tree made with mktemp -d for the project folder cleanup: sox WAVs,
// our own peak files, a pool file with one medium missing, a project whose
// event has a fade file, an unreadable pool file and a symbolic link loop.

#include "collect/FSharedHolder.h"
#include "devices/PStudio.h"
#include "engine/MProject.h"
#include "storage/FNFileSystem.h"
#include "storage/FNPath.h"
#include "testsupport/media/ScriptedInteraction.h"
#include "transport/TGTransport.h"

#include <set>
#include <string>
#include <vector>

class FFileType;
class PCleanupScan;

class CleanupTree {
public:
    CleanupTree();
    ~CleanupTree();
    CleanupTree(const CleanupTree&) = delete;
    CleanupTree& operator=(const CleanupTree&) = delete;

    std::string file(const std::string& relative) const { return top + "/" + relative; }
    // A mono (or more) 16-bit WAVE of the frame count, made by sox.
    std::string wave(const std::string& relative, int frames, int channels = 1) const;
    // Our peak file header for the audio file, written at the path.
    void peakFor(const std::string& audio, const std::string& relative) const;
    // A peak file for no audio file of the tree.
    void orphanPeak(const std::string& relative) const;
    // The tree described above; answers the files the scan is expected to list.
    std::set<std::string> makeTree();
    void makeProject();
    void makeLibraryPool();
    static std::vector<const FFileType*> projectTypes();
    // The listed paths of a scan.
    static std::set<std::string> listed(const PCleanupScan& scan);
    FSharedHolder<FNPath> folderPath(const std::string& relative) const;

    std::string top;
    FNFileSystem files;
    ScriptedInteraction user;
    FSharedHolder<PStudio> studio { new PStudio };
    FSharedHolder<MProject> list { new MProject };
    TGTransport transport;
};
