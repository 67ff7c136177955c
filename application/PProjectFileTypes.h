#pragma once

// The program's own file types: the project file, its backup beside it and
// the cache file the project's pool keeps. They exist from load on; the
// program's start-up hook puts their descriptions into the user's language
// and makes the project type a known type.

class FFileType;

class PProjectFileTypes {
public:
    static constexpr const char* projectDescription { "Tarvex Project File" };
    static constexpr const char* backupDescription { "Tarvex Project Backup File" };
    static constexpr const char* cacheDescription { "Tarvex Cache File" };

    static const FFileType& project();
    static const FFileType& backup();
    static const FFileType& cache();

    // The start-up hook's part: the translated descriptions, then the project
    // type registered as a known type (once per run).
    static void install();
};
