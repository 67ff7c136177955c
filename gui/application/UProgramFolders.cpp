#include "gui/application/UProgramFolders.h"

#include "storage/FNPath.h"
#include "storage/FSpecialFolders.h"

#include <climits>
#include <unistd.h>

UProgramFolders::UProgramFolders() = default;

UProgramFolders::~UProgramFolders() = default;

void UProgramFolders::find() {
    char buffer[PATH_MAX + 1] {};
    const ssize_t length = readlink("/proc/self/exe", buffer, PATH_MAX);
    programPathText = length > 0 ? CmText(buffer, static_cast<int>(length)) : CmText();
    programFile = std::make_unique<FNPath>(programPathText.getChars(), FNPath::fileKind);
    const auto folder = [](int which) {
        CmText text;
        FSpecialFolders::getFolder(which, text);
        return std::make_unique<FNPath>(text.getChars(), FNPath::folderKind);
    };
    applicationFolder = folder(FSpecialFolders::applicationFolder);
    systemFolder = folder(FSpecialFolders::systemFolder);
    tempFolder = folder(FSpecialFolders::temporaryFolder);
    userDataFolder = folder(FSpecialFolders::userDataFolder);
}
