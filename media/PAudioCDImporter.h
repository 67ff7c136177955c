#pragma once
// The import from audio CD as the pool and the project window see it: the
// grabber and its dialog live above this layer, and the program installs
// them here while a grabber exists. Without one the command is not offered.

#include <string>
#include <vector>

class FNPath;
class PMediaDescriptor;
class PPool;

class PAudioCDImporter {
public:
    static constexpr const char* commandName { "Import from Audio CD" };

    virtual ~PAudioCDImporter() = default;

    // Runs the import dialog on the folder; the files the user kept (none after Cancel).
    virtual std::vector<std::string> grabInto(const FNPath* folder) = 0;
    // Whether there is a grabber to import with.
    virtual bool isAvailable() const { return true; }

    // The installed importer; null while the program has no grabber.
    static PAudioCDImporter* current();
    // Answers the one it replaces.
    static PAudioCDImporter* install(PAudioCDImporter* importer);
    // A menu offers the command only while an importer is installed and available.
    static bool isOffered(const char* command);
    // Grabs into the pool's audio folder and imports the kept files; false when none.
    static bool importInto(PPool* pool, std::vector<PMediaDescriptor*>* imported);
};
