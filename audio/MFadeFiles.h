#pragma once

// Where fade and crossfade files live and how they are made, stored and let
// go of. Each file is created under a fresh name with an exclusive create, in
// the project's "Fades" folder or, without a project, in the program's private
// temporary folder; only files made here may ever be deleted again.

#include <cstdint>

class AudioFile;
class AudioStream;
class FArchive;
class FNPath;
class MRoot;
class PAudioClip;
class PPool;

class MFadeFiles {
public:
    static constexpr const char* fadesFolderName { "Fades" };
    static constexpr const char* editsFolderName { "Edits" };
    static constexpr const char* fadeInPrefix { "FadeIn" };
    static constexpr const char* fadeOutPrefix { "FadeOut" };
    static constexpr const char* crossFadePrefix { "CFade" };
    static constexpr int nameNumberRange { 100000 };
    // Fade flags shared by fades and crossfades.
    static constexpr std::uint32_t mustRender { 0x01 };
    static constexpr std::uint32_t notOwnFile { 0x02 };
    static constexpr std::uint32_t fileMissing { 0x04 };

    MFadeFiles() = delete;

    // "Fades" in the clip's project folder, else the private temporary folder;
    // made when missing. A new reference, or null.
    static FNPath* fadesFolderFor(const PAudioClip* clip);
    // A new file named prefix and five digits in the format of the clip's
    // cluster, else of formatSource (32-bit float when asked), created and
    // open for writing; null when it cannot be made.
    static AudioFile* createFadeFile(const char* prefix, PAudioClip* clip, AudioStream* formatSource,
                                     bool floatSamples);
    // The file was made by createFadeFile and lies, links resolved, in the
    // root's "Fades" or "Edits" folder or in the private temporary folder
    // (without a root: in a folder of one of those names).
    static bool mayDelete(const FNPath* path, const MRoot* root);
    // Lets go of a path deleted or kept for good.
    static void forget(const FNPath* path);

    // Stored form: int64 frames (0 without file), then the path (an archived
    // FNPath) when above 0.
    // Writing marks the file as no longer the fade's own.
    static bool writeStoredFile(FArchive* archive, AudioFile* file, std::uint32_t& flags);
    // The stored length and path; a matching file is taken as not own, a
    // missing one kept as a placeholder, a mismatching one dropped. A new
    // reference or null.
    static bool readStoredFile(FArchive* archive, AudioFile*& file, std::uint32_t& flags);
    // A project read from another place names its fade files where they were:
    // each of the pool's path mappers in turn maps the file's path (with the
    // folder check), and the first mapped file of the same frame count takes
    // the file's place, never as the fade's own. False when none did.
    static bool relocate(AudioFile*& file, std::uint32_t& flags, const PPool* pool);
    // The stored form of class version 0: an archived file, read and dropped.
    static bool skipOldStoredFile(FArchive* archive);
    // An own file is deleted from disk when its object goes.
    static void letGo(AudioFile* file, std::uint32_t flags);
};
