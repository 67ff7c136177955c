#include "platform/cd/CdDriveList.h"

#include "platform/cd/CdioDrive.h"

#include <cdio/cdio.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <strings.h>
#include <system_error>

std::unique_ptr<CdDrive> CdDriveList::openDrive(int index) {
    const std::vector<std::string> list = sources();
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return CdioDrive::open(list[static_cast<std::size_t>(index)]);
}

std::vector<std::string> CdDriveList::sources() const {
    std::vector<std::string> list;
    if (listsDevices) {
        if (char** devices = cdio_get_devices(DRIVER_DEVICE)) {
            for (char** device = devices; *device != nullptr; ++device) list.emplace_back(*device);
            cdio_free_device_list(devices);
        }
    }
    for (std::string& image : images()) list.push_back(std::move(image));
    return list;
}

void CdDriveList::setImageFolder(const std::string& folder) {
    imageFolder = folder;
    imageFolderSet = true;
}

std::vector<std::string> CdDriveList::images() const {
    std::string folder = imageFolder;
    if (!imageFolderSet) {
        const char* value = std::getenv(imageFolderVariable);
        folder = value != nullptr ? value : "";
    }
    std::vector<std::string> found;
    if (folder.empty()) return found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file(error) && strcasecmp(extension.c_str(), ".cue") == 0)
            found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}
