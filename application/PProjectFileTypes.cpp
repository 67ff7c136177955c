#include "application/PProjectFileTypes.h"

#include "collect/FFileType.h"
#include "collect/UTranslationRecord.h"

namespace {

constexpr const char* projectMime { "audio/x-vnd.Velmorant-Tarvex-Project" };
constexpr const char* cacheMime { "application/x-vnd.Velmorant-Tarvex-Cachefile" };

UTranslationRecord projectText { PProjectFileTypes::projectDescription };
UTranslationRecord backupText { PProjectFileTypes::backupDescription };
UTranslationRecord cacheText { PProjectFileTypes::cacheDescription };

FFileType& projectType() {
    static FFileType type(PProjectFileTypes::projectDescription, "JQPR", "tpr", "tpr", projectMime);
    return type;
}

// The code has a trailing blank.
FFileType& backupType() {
    static FFileType type(PProjectFileTypes::backupDescription, "BAK ", "BAK", "bak", projectMime);
    return type;
}

FFileType& cacheType() {
    static FFileType type(PProjectFileTypes::cacheDescription, "TCSH", "csh", "csh", cacheMime);
    return type;
}

}  // namespace

const FFileType& PProjectFileTypes::project() {
    return projectType();
}

const FFileType& PProjectFileTypes::backup() {
    return backupType();
}

const FFileType& PProjectFileTypes::cache() {
    return cacheType();
}

void PProjectFileTypes::install() {
    projectType().setDescription(getTranslatedString(&projectText));
    backupType().setDescription(getTranslatedString(&backupText));
    cacheType().setDescription(getTranslatedString(&cacheText));
    static const bool registered = FFileType::registerType(&projectType());
    (void)registered;
}
