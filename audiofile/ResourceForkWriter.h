#pragma once

// Lays out a classic Macintosh resource fork from a list of resources: the
// 256-byte header block, the data area with a length ahead of each resource's
// data, and the map with the type list, the reference lists and the names.
// The map follows the data area directly and ends the fork, the layout readers
// of such forks check.

#include <string>
#include <vector>

class ResourceForkWriter {
public:
    static constexpr int dataAreaOffset = 256;

    // Resources of one type must be added one after another. An empty name
    // gives the resource none.
    void add(const char* type, int id, const char* name, const std::string& data);
    // A Pascal string resource ('STR '): a length byte and at most 255 characters.
    void addString(int id, const char* name, const std::string& text);
    // The whole fork.
    std::string bytes() const;

private:
    struct Resource {
        std::string type;
        int id { 0 };
        std::string name;
        std::string data;
    };
    std::vector<Resource> resources;
};
