#include "zspdll/DriverConditions.h"

#include "zspdll/DriverHost.h"

namespace zsp {

void DriverConditions::attach(DriverHost* host) {
    target.store(host);
    if (const std::uint32_t flags = pendingFlags.exchange(0); flags != 0 && host != nullptr)
        host->reportCondition(flags, pendingDetail.exchange(0));
}

void DriverConditions::report(std::uint32_t flags, int detail) {
    if (DriverHost* host = target.load()) {
        host->reportCondition(flags, detail);
        return;
    }
    if (detail != 0) pendingDetail.store(detail);
    pendingFlags.fetch_or(flags);
}

}  // namespace zsp
