#include "zspdll/OpenFiles.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zsp {

OpenFiles::OpenFiles(std::size_t limit) : bound(std::max<std::size_t>(limit, 1)) {
}

OpenFiles::~OpenFiles() {
    closeAll();
}

std::size_t OpenFiles::defaultLimit() {
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return maximumLimit;
    return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur / 2), minimumLimit, maximumLimit);
}

int OpenFiles::get(const std::string& path) {
    if (auto found = index.find(path); found != index.end()) {
        order.splice(order.begin(), order, found->second);
        return found->second->fd;
    }
    if (order.size() >= bound) closeLeastRecent();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // The rest of the program may hold the other descriptors: give one of ours back.
    while (fd < 0 && (errno == EMFILE || errno == ENFILE) && !order.empty()) {
        closeLeastRecent();
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return -1;
    order.push_front(Entry { path, fd });
    index.emplace(path, order.begin());
    return fd;
}

void OpenFiles::closeLeastRecent() {
    ::close(order.back().fd);
    index.erase(order.back().path);
    order.pop_back();
}

void OpenFiles::closeAll() {
    for (const Entry& entry : order) ::close(entry.fd);
    order.clear();
    index.clear();
}

}  // namespace zsp
