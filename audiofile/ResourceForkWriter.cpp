#include "audiofile/ResourceForkWriter.h"

#include "audiofile/ResourceForkReader.h"

#include <algorithm>
#include <cstdint>

namespace {

void putForkInt16(std::string& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<char>((value >> 8) & 0xFF);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

void putForkInt32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

void appendForkInt16(std::string& bytes, int value) {
    bytes.append(2, '\0');
    putForkInt16(bytes, bytes.size() - 2, value);
}

void appendForkInt32(std::string& bytes, std::uint32_t value) {
    bytes.append(4, '\0');
    putForkInt32(bytes, bytes.size() - 4, value);
}

constexpr int forkNoName = -1;

}  // namespace

void ResourceForkWriter::add(const char* type, int id, const char* name, const std::string& data) {
    Resource resource;
    resource.type.assign(type, ResourceForkReader::typeSize);
    resource.id = id;
    resource.name = name != nullptr ? std::string(name).substr(0, 255) : std::string();
    resource.data = data;
    resources.push_back(std::move(resource));
}

void ResourceForkWriter::addString(int id, const char* name, const std::string& text) {
    const std::string cut = text.substr(0, 255);
    add("STR ", id, name, static_cast<char>(cut.size()) + cut);
}

std::string ResourceForkWriter::bytes() const {
    std::string fork(dataAreaOffset, '\0');
    std::vector<std::uint32_t> dataOffsets;
    for (const Resource& resource : resources) {
        dataOffsets.push_back(static_cast<std::uint32_t>(fork.size() - dataAreaOffset));
        appendForkInt32(fork, static_cast<std::uint32_t>(resource.data.size()));
        fork += resource.data;
    }
    const std::size_t map = fork.size();
    const std::uint32_t dataLength = static_cast<std::uint32_t>(map - dataAreaOffset);

    // Types in the order of their first resource, with their resources' indices.
    std::vector<std::pair<std::string, std::vector<std::size_t>>> types;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        if (types.empty() || types.back().first != resources[i].type) types.push_back({ resources[i].type, {} });
        types.back().second.push_back(i);
    }

    fork.append(ResourceForkReader::mapHeaderSize, '\0');
    const std::size_t typeList = fork.size();
    appendForkInt16(fork, static_cast<int>(types.size()) - 1);
    int referenceList = 2 + static_cast<int>(types.size()) * ResourceForkReader::typeEntrySize;
    for (const auto& [type, members] : types) {
        fork += type;
        appendForkInt16(fork, static_cast<int>(members.size()) - 1);
        appendForkInt16(fork, referenceList);
        referenceList += static_cast<int>(members.size()) * ResourceForkReader::referenceSize;
    }
    std::string names;
    for (const auto& entry : types) {
        for (std::size_t i : entry.second) {
            const Resource& resource = resources[i];
            appendForkInt16(fork, resource.id);
            appendForkInt16(fork, resource.name.empty() ? forkNoName : static_cast<int>(names.size()));
            if (!resource.name.empty()) names += static_cast<char>(resource.name.size()) + resource.name;
            appendForkInt32(fork, dataOffsets[i] & 0xFFFFFFu);
            appendForkInt32(fork, 0);
        }
    }
    const std::size_t nameList = fork.size();
    fork += names;

    const auto mapLength = static_cast<std::uint32_t>(fork.size() - map);
    for (std::size_t at : { std::size_t { 0 }, map }) {
        putForkInt32(fork, at, dataAreaOffset);
        putForkInt32(fork, at + 4, static_cast<std::uint32_t>(map));
        putForkInt32(fork, at + 8, dataLength);
        putForkInt32(fork, at + 12, mapLength);
    }
    putForkInt16(fork, map + ResourceForkReader::typeListOffsetField, static_cast<int>(typeList - map));
    putForkInt16(fork, map + ResourceForkReader::nameListOffsetField, static_cast<int>(nameList - map));
    return fork;
}
