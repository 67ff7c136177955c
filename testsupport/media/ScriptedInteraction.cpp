#include "testsupport/media/ScriptedInteraction.h"

#include "media/PImportOptions.h"

#include "storage/FNPath.h"

int ScriptedInteraction::ask(const char* text, const char*, const char*, const char*) {
    texts.emplace_back(text ? text : "");
    if (buttons.empty()) return 0;
    const int answer = buttons.front();
    buttons.pop_front();
    return answer;
}

int ScriptedInteraction::askWithDontAskAgain(const char* text, const char* button1, const char* button2,
                                             const char* button3, bool& ticked) {
    ticked = !ticks.empty() && ticks.front();
    if (!ticks.empty()) ticks.pop_front();
    return ask(text, button1, button2, button3);
}

FNPath* ScriptedInteraction::nextPath(std::deque<std::string>& queue, const char* title, bool folder) {
    titles.emplace_back(title ? title : "");
    if (queue.empty()) return nullptr;
    const std::string path = queue.front();
    queue.pop_front();
    if (path.empty()) return nullptr;
    return new FNPath(path.c_str(), folder ? FNPath::folderKind : FNPath::fileKind);
}

FNPath* ScriptedInteraction::chooseFolder(const char* title, FNPath*) {
    return nextPath(folders, title, true);
}

FNPath* ScriptedInteraction::chooseFileToOpen(const char* title, FNPath*) {
    return nextPath(files, title, false);
}

FNPath* ScriptedInteraction::chooseFileToSave(const char* title, FNPath*) {
    return nextPath(files, title, false);
}

FNPath* ScriptedInteraction::searchFile(const char* name) {
    return nextPath(files, name, false);
}

void ScriptedInteraction::resolveMissingFiles(PPool* pool, const std::vector<FNPath*>& missing) {
    for (const FNPath* path : missing) missingShown.emplace_back(path->fullPath().getChars());
    if (onMissing) onMissing(pool, missing);
}

void ScriptedInteraction::beginProgress(const char* title, const char*, int steps, bool abortable) {
    progressTitles.emplace_back(title ? title : "");
    progressLength = steps;
    progressAbortable = abortable;
    progressSteps = 0;
    progressOpen = true;
}

void ScriptedInteraction::showFileProgress(const char* text, int position, int maximum) {
    const std::string shown = text ? text : "";
    if (!shown.empty() && (fileTexts.empty() || fileTexts.back() != shown)) fileTexts.push_back(shown);
    if (position > 0) ++filePositionsInStep;
    lastFilePosition = position;
    lastFileMaximum = maximum;
}

bool ScriptedInteraction::askConvertOptions(PConvertOptions& options) {
    titles.emplace_back("Convert Options");
    if (!convertChoice) return false;
    convertChoice(options);
    return true;
}

bool ScriptedInteraction::askTime(const char* title, double& seconds) {
    titles.emplace_back(title);
    offeredTimes.push_back(seconds);
    if (times.empty()) return false;
    seconds = times.front();
    times.pop_front();
    return true;
}

bool ScriptedInteraction::askImportOptions(const char* title, PImportOptions& options) {
    optionTitles.emplace_back(title ? title : "");
    if (!importChoice) return false;
    importChoice(options);
    options.accept();
    return true;
}

bool ScriptedInteraction::chooseFilesToOpen(const char* title, const std::vector<const FFileType*>&, FNPath* start,
                                            bool, bool& extract, std::vector<FNPath*>& chosen) {
    titles.emplace_back(title ? title : "");
    CmText startText;
    startFolders.emplace_back(start && start->getFullPath(startText) ? startText.getChars() : "");
    extract = extractAudio;
    if (fileGroups.empty()) return false;
    for (const std::string& path : fileGroups.front()) chosen.push_back(new FNPath(path.c_str(), FNPath::fileKind));
    fileGroups.pop_front();
    return !chosen.empty();
}
