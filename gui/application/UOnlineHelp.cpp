#include "gui/application/UOnlineHelp.h"

#include "collect/FClass.h"
#include "collect/FTerminator.h"
#include "gui/application/UController.h"
#include "gui/application/UHelpInstaller.h"
#include "gui/windows/UAlert.h"
#include "platform/process/ProcessLauncher.h"
#include "storage/FNPath.h"
#include "storage/UTranslator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>

TARVEX_DEFINE_CLASS(UOnlineHelp, FShared, 0)

namespace {

UOnlineHelp* theOnlineHelp { nullptr };

bool releaseOnlineHelp() {
    UOnlineHelp::unload();
    return true;
}

const FTerminator onlineHelpEnd(&releaseOnlineHelp, "UOnlineHelp");

// A name or page inside the help folder: relative, and no step leads out of it.
bool staysInsideHelpFolder(const std::string& relative) {
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return false;
    const std::filesystem::path path(relative);
    if (path.has_root_path()) return false;
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& step) { return step == ".."; });
}

// A book is the folder named as its help file without the file's extension.
std::string bookFolderOf(const std::string& helpFile) {
    const std::filesystem::path path(helpFile);
    return path.has_extension() ? path.stem().string() : helpFile;
}

std::string fileUrlOf(const std::string& path, const std::string& fragment) {
    static constexpr char hexDigits[] { "0123456789ABCDEF" };
    std::string url { "file://" };
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || std::string_view("-._~/").find(c) != std::string_view::npos;
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += hexDigits[byte >> 4];
            url += hexDigits[byte & 0x0F];
        }
    }
    if (!fragment.empty()) url += "#" + fragment;
    return url;
}

// The topic map's reader: a character state machine over one line at a time.
class HelpMapReader {
public:
    // False when a value held a second ":"; what was read before stays.
    bool read(std::string_view text, std::vector<std::string>& files,
              const std::function<void(const std::string&, const std::string&)>& store);

private:
    enum class State { lineStart, key, valueStart, value, comment };

    void append(std::string& buffer, char c) {
        buffer.append(pendingSpaces, ' ');
        pendingSpaces = 0;
        buffer += c;
    }
    void startLine() {
        state = State::lineStart;
        key.clear();
        value.clear();
        pendingSpaces = 0;
        fileLine = false;
    }

    State state { State::lineStart };
    std::string key;
    std::string value;
    std::string prefix;
    std::size_t pendingSpaces { 0 };
    bool fileLine { false };
};

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool HelpMapReader::read(std::string_view text, std::vector<std::string>& files,
                         const std::function<void(const std::string&, const std::string&)>& store) {
    startLine();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (state) {
        case State::lineStart:
            if (isLineEnd(c) || c == ' ') break;
            if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
                state = State::comment;
                ++i;
            } else if (c == '<') {
                fileLine = true;
                state = State::key;
            } else {
                key += c;
                state = State::key;
            }
            break;
        case State::key:
            if (c == '>' && fileLine) {
                files.push_back(key);
                prefix = "[" + std::to_string(files.size() - 1) + "]";
                startLine();
            } else if (c == ':') {
                pendingSpaces = 0;
                state = State::valueStart;
            } else if (c == ' ') {
                ++pendingSpaces;
            } else if (isLineEnd(c)) {
                startLine();
            } else {
                append(key, c);
            }
            break;
        case State::valueStart:
            if (isLineEnd(c)) {
                startLine();
            } else if (c == ':') {
                return false;
            } else if (c != ' ') {
                value = prefix;
                value += c;
                state = State::value;
            }
            break;
        case State::value:
            if (c == ':') return false;
            if (c == ' ') {
                ++pendingSpaces;
            } else if (isLineEnd(c)) {
                if (!key.empty()) store(key, value);
                startLine();
            } else {
                append(value, c);
            }
            break;
        case State::comment:
            if (isLineEnd(c)) startLine();
            break;
        }
    }
    if (state == State::value && !key.empty()) store(key, value);
    return true;
}

}  // namespace

bool UOnlineHelp::load() {
    const UController* controller = UController::get();
    const FNPath* applicationFolder = controller ? controller->getApplicationFolder() : nullptr;
    std::string folder;
    if (applicationFolder) {
        FNPath helpPath(*applicationFolder);
        helpPath.descend(folderName, FNPath::folderKind);
        folder = helpPath.fullPath().getChars();
    }
    return loadFrom(folder);
}

bool UOnlineHelp::loadFrom(const std::string& helpFolder) {
    if (!theOnlineHelp) theOnlineHelp = new UOnlineHelp;
    return theOnlineHelp->readFile(helpFolder);
}

bool UOnlineHelp::isAvailable() {
    return theOnlineHelp != nullptr;
}

UOnlineHelp* UOnlineHelp::get() {
    return theOnlineHelp;
}

void UOnlineHelp::unload() {
    if (theOnlineHelp) theOnlineHelp->release();
    theOnlineHelp = nullptr;
}

bool UOnlineHelp::readFile(const std::string& folder) {
    if (folder.empty()) return false;
    std::ifstream file(folder + "/" + mapFileName, std::ios::binary);
    if (!file) return false;
    helpFolder = folder;
    topics.clear();
    helpFiles.clear();
    const std::string text { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    const bool complete = readMap(text);
    UTranslator* translator = UTranslator::get();
    const char* language = translator ? translator->getLanguageCode() : nullptr;
    if (language && *language && std::string_view(language) != baseLanguage) localiseHelpFiles(language);
    return complete;
}

bool UOnlineHelp::readMap(std::string_view text) {
    HelpMapReader reader;
    return reader.read(text, helpFiles,
                       [this](const std::string& key, const std::string& value) { addEntry(key, value); });
}

void UOnlineHelp::addEntry(const std::string& key, const std::string& value) {
    topics.emplace(key, value);  // the first entry of a key stays
}

void UOnlineHelp::localiseHelpFiles(const std::string& language) {
    for (std::string& name : helpFiles) {
        if (!staysInsideHelpFolder(name)) continue;
        const std::string localised = bookFolderOf(name) + "_" + language;
        std::error_code error;
        if (std::filesystem::is_directory(helpFolder + "/" + localised, error)) name = localised;
    }
}

const std::string* UOnlineHelp::findTarget(const std::string& name) const {
    const auto found = topics.find(name);
    return found == topics.end() ? nullptr : &found->second;
}

std::string UOnlineHelp::pageUrlOf(const std::string& name) const {
    if (helpFiles.empty()) return {};
    int fileIndex = 0;
    std::string target;
    if (const std::string* stored = findTarget(name)) {
        target = *stored;
        const std::size_t close = target.find(']');
        if (target.front() == '[' && close != std::string::npos) {
            fileIndex = std::atoi(target.substr(1, close - 1).c_str());
            fileIndex = std::clamp(fileIndex, 0, static_cast<int>(helpFiles.size()) - 1);
            target.erase(0, close + 1);
        }
    } else if (name == tocTopic) {
        target = tocPage;
    } else if (name == indexTopic) {
        target = indexPage;
    } else {
        return sectionUrlOf(name);
    }
    std::string fragment;
    if (const std::size_t hash = target.find('#'); hash != std::string::npos) {
        fragment = target.substr(hash + 1);
        target.resize(hash);
    }
    const std::string& helpFile = helpFiles[static_cast<std::size_t>(fileIndex)];
    if (!staysInsideHelpFolder(helpFile) || !staysInsideHelpFolder(target)) return {};
    return fileUrlOf(helpFolder + "/" + bookFolderOf(helpFile) + "/" + target, fragment);
}

// A topic "a/b" without an entry of its own is shown on the page of "a" when that page has
// a section "b"; a topic that only shares a prefix with a page's topic shows nothing, so a
// page never stands in for one it does not explain.
std::string UOnlineHelp::sectionUrlOf(const std::string& name) const {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == name.size()) return {};
    const std::string section = name.substr(slash + 1);
    const std::string pageUrl = pageUrlOf(name.substr(0, slash));
    if (pageUrl.empty() || pageUrl.find('#') != std::string::npos) return {};
    const std::string page = pagePathOf(name.substr(0, slash));
    std::ifstream file(page, std::ios::binary);
    if (!file) return {};
    const std::string text { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    if (text.find("id=\"" + section + "\"") == std::string::npos) return {};
    return pageUrl + "#" + section;
}

std::string UOnlineHelp::pagePathOf(const std::string& name) const {
    const std::string* stored = findTarget(name);
    if (!stored || helpFiles.empty()) return {};
    std::string target = *stored;
    std::size_t fileIndex = 0;
    const std::size_t close = target.find(']');
    if (target.front() == '[' && close != std::string::npos) {
        fileIndex = static_cast<std::size_t>(
            std::clamp(std::atoi(target.substr(1, close - 1).c_str()), 0, static_cast<int>(helpFiles.size()) - 1));
        target.erase(0, close + 1);
    }
    target.resize(std::min(target.size(), target.find('#')));
    const std::string& helpFile = helpFiles[fileIndex];
    if (!staysInsideHelpFolder(helpFile) || !staysInsideHelpFolder(target)) return {};
    return helpFolder + "/" + bookFolderOf(helpFile) + "/" + target;
}

bool UOnlineHelp::showTopic(const char* name) {
    if (!theOnlineHelp || !name) return false;
    UController* controller = UController::get();
    if (controller && (controller->pollModifiers() & showNameModifiers) == showNameModifiers) {
        UAlert::show(name);
        return true;
    }
    const std::string url = theOnlineHelp->pageUrlOf(name);
    if (url.empty()) return false;
    return ProcessLauncher::start({ openerProgram, url });
}

bool UOnlineHelp::installDefaultHelp(const std::string& applicationFolder, const std::string& source) {
    UHelpInstaller installer((std::filesystem::path(applicationFolder) / folderName).string(), source);
    return installer.install(mapFileName);
}
