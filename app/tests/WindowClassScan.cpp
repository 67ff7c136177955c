#include "app/tests/WindowClassScan.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace peer {

namespace {

// Folders whose classes the program is not built from.
const std::set<std::string> foldersLeftOut { "tests", "bench", "fuzz", "testsupport", "build", ".git" };

constexpr const char* windowBase { "UWindow" };

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

void skipBlanks(const std::string& text, std::size_t& at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
}

std::string readName(const std::string& text, std::size_t& at) {
    skipBlanks(text, at);
    const std::size_t start = at;
    while (at < text.size() && isNameChar(text[at])) ++at;
    return text.substr(start, at - start);
}

using Bases = std::map<std::string, std::set<std::string>>;

// "class X [final] : public A, private B {": X's bases A and B.
void readDeclarations(const std::string& text, const std::string& file, Bases& bases,
                      std::map<std::string, std::string>& files) {
    for (std::size_t at = text.find("class "); at != std::string::npos; at = text.find("class ", at + 1)) {
        if (at > 0 && isNameChar(text[at - 1])) continue;
        std::size_t next = at + 6;
        const std::string name = readName(text, next);
        if (name.empty()) continue;
        std::size_t after = next;
        if (readName(text, after) == "final") next = after;
        skipBlanks(text, next);
        if (next >= text.size() || text[next] != ':' || text.compare(next, 2, "::") == 0) continue;
        ++next;
        for (;;) {
            std::string base = readName(text, next);
            if (base == "public" || base == "protected" || base == "private" || base == "virtual")
                base = readName(text, next);
            if (base.empty()) break;
            bases[name].insert(base);
            files.emplace(name, file);
            skipBlanks(text, next);
            if (next >= text.size() || text[next] != ',') break;
            ++next;
        }
    }
}

// "TARVEX_DEFINE_CLASS(X, PARENT, ...)" and its variants: X's class record names its parent.
void readClassRecords(const std::string& text, const std::string& file, Bases& bases,
                      std::map<std::string, std::string>& files) {
    constexpr const char* macro { "TARVEX_DEFINE_CLASS" };
    for (std::size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, at + 1)) {
        std::size_t next = text.find('(', at);
        if (next == std::string::npos) break;
        ++next;
        const std::string name = readName(text, next);
        skipBlanks(text, next);
        if (name.empty() || next >= text.size() || text[next] != ',') continue;
        ++next;
        const std::string parent = readName(text, next);
        if (parent.empty()) continue;
        bases[name].insert(parent);
        files.emplace(name, file);
    }
}

bool leadsToWindow(const Bases& bases, const std::string& name, std::set<std::string>& seen) {
    const auto found = bases.find(name);
    if (found == bases.end()) return false;
    for (const std::string& base : found->second) {
        if (base == windowBase) return true;
        if (seen.insert(base).second && leadsToWindow(bases, base, seen)) return true;
    }
    return false;
}

}  // namespace

std::map<std::string, std::string> windowClassesIn(const std::vector<std::filesystem::path>& roots) {
    Bases bases;
    std::map<std::string, std::string> files;
    for (const std::filesystem::path& root : roots) {
        for (auto entry = std::filesystem::recursive_directory_iterator(root);
             entry != std::filesystem::recursive_directory_iterator(); ++entry) {
            const std::filesystem::path& path = entry->path();
            if (entry->is_directory()) {
                if (foldersLeftOut.count(path.filename().string())) entry.disable_recursion_pending();
                continue;
            }
            const std::string extension = path.extension().string();
            if (extension != ".h" && extension != ".cpp") continue;
            std::ifstream in(path);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string file = std::filesystem::relative(path, root).string();
            readDeclarations(text, file, bases, files);
            readClassRecords(text, file, bases, files);
        }
    }
    std::map<std::string, std::string> windows;
    for (const auto& [name, file] : files) {
        std::set<std::string> seen { name };
        if (leadsToWindow(bases, name, seen)) windows.emplace(name, file);
    }
    return windows;
}

}  // namespace peer
