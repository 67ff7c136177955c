#pragma once

// The streaming side's open files, by path: opened on first use and kept open, at most a
// bounded number at once, closing the least recently used one to make room. The bound
// leaves most of the process's descriptors to the rest of the program.

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace zsp {

class OpenFiles {
public:
    explicit OpenFiles(std::size_t limit = defaultLimit());
    ~OpenFiles();
    OpenFiles(const OpenFiles&) = delete;
    OpenFiles& operator=(const OpenFiles&) = delete;

    // A descriptor open for reading path, or -1 with errno set.
    int get(const std::string& path);
    void closeAll();

    std::size_t size() const { return order.size(); }
    std::size_t limit() const { return bound; }
    bool holds(const std::string& path) const { return index.count(path) != 0; }

    // Half the process's soft descriptor limit, within [minimumLimit, maximumLimit].
    static std::size_t defaultLimit();
    static constexpr std::size_t minimumLimit = 16;
    static constexpr std::size_t maximumLimit = 4096;

private:
    struct Entry {
        std::string path;
        int fd { -1 };
    };

    void closeLeastRecent();

    // Most recently used first.
    std::list<Entry> order;
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
    std::size_t bound { minimumLimit };
};

}  // namespace zsp
