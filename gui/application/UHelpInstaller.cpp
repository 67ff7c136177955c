#include "gui/application/UHelpInstaller.h"

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t digestBasis { 14695981039346656037ull };
constexpr std::uint64_t digestPrime { 1099511628211ull };

}  // namespace

std::uint64_t UHelpInstaller::digestOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return 0;
    std::uint64_t digest = digestBasis;
    char buffer[8192];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        for (std::streamsize at = 0; at < file.gcount(); ++at) {
            digest ^= static_cast<unsigned char>(buffer[at]);
            digest *= digestPrime;
        }
    }
    return digest;
}

bool UHelpInstaller::install(const char* mapFileName) {
    std::error_code error;
    const bool bundled = !source.empty() && fs::exists(fs::path(source) / mapFileName, error);
    if (bundled) {
        fs::create_directories(target, error);
        readList();
        for (fs::recursive_directory_iterator entry(source, error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->is_regular_file(error)) installFile(fs::relative(entry->path(), source, error).generic_string());
        }
        writeList();
    }
    return fs::exists(fs::path(target) / mapFileName, error);
}

// A file is replaced only while it holds what was installed there: the user's
// own edits, and files that came from elsewhere, stay.
void UHelpInstaller::installFile(const std::string& relative) {
    if (relative.empty() || relative == listName) return;
    const fs::path from = fs::path(source) / relative;
    const fs::path to = fs::path(target) / relative;
    const std::uint64_t wanted = digestOf(from.string());
    std::error_code error;
    if (fs::exists(to, error)) {
        const std::uint64_t present = digestOf(to.string());
        if (present == wanted) {
            installed[relative] = wanted;
            return;
        }
        const auto known = installed.find(relative);
        if (known == installed.end() || known->second != present) return;
    }
    fs::create_directories(to.parent_path(), error);
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) || error) return;
    installed[relative] = wanted;
}

// One line per file: the digest in hexadecimal, a space, the relative path.
void UHelpInstaller::readList() {
    std::ifstream list(fs::path(target) / listName);
    for (std::string line; std::getline(list, line);) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos || space + 1 >= line.size()) continue;
        std::uint64_t digest = 0;
        std::istringstream(line.substr(0, space)) >> std::hex >> digest;
        installed[line.substr(space + 1)] = digest;
    }
}

// Written aside and renamed, so that a list cut short never passes for a whole one.
bool UHelpInstaller::writeList() const {
    const fs::path path = fs::path(target) / listName;
    const fs::path written = fs::path(target) / (std::string(listName) + ".new");
    {
        std::ofstream list(written, std::ios::trunc);
        for (const auto& [relative, digest] : installed)
            list << std::hex << std::setw(16) << std::setfill('0') << digest << ' ' << relative << '\n';
        if (!list.flush()) return false;
    }
    std::error_code error;
    fs::rename(written, path, error);
    return !error;
}
