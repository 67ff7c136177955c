#pragma once

// What the link cable took, written to a folder of the program's before the cable acts on
// it, so that a run ended any way at all (quit, killed, crashed, the power gone) leaves it
// behind for the next. Every run writes a file of its own, named after its cable, so that
// several programs of one user never write over each other; the next run reads them all.
// Each file is the guard's saved text, replaced whole: written beside, flushed to the disk,
// then renamed over the last one, so a reader finds either the old text or the new.

#include <cstdint>
#include <string>
#include <vector>

namespace zsp {

class LinkTakenFile {
public:
    static constexpr const char* ending { ".taken" };
    static constexpr const char* partEnding { ".taken.part" };

    LinkTakenFile() = default;
    ~LinkTakenFile();
    LinkTakenFile(const LinkTakenFile&) = delete;
    LinkTakenFile& operator=(const LinkTakenFile&) = delete;

    // Where the files go (made when the first is kept) and the cable whose file this run
    // writes; an empty folder keeps nothing and gives false.
    bool open(const std::string& folder, std::uint32_t cable);
    bool isOpen() const { return folderHandle >= 0; }
    const std::string& getFolder() const { return folder; }
    // The texts the files of the folder hold. Files left longer ago than keepSeconds hold
    // only what is too old to pass anyway: they are removed instead of read.
    std::vector<std::string> readAll(double keepSeconds) const;
    // Replaces this run's file by the text, making the folder when missing; true once it
    // is on the disk.
    bool keep(const std::string& text);

private:
    bool openFolder();

    std::string folder;
    std::string name;
    int folderHandle { -1 };
};

}  // namespace zsp
