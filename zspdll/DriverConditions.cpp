#include "zspdll/DriverConditions.h"

#include "zspdll/DriverHost.h"

void DriverConditions::attach(DriverHost* host)
{
    target.store(host);
    if (const uint32_t flags = pendingFlags.exchange(0); flags != 0 && host != nullptr)
        host->reportCondition(flags, pendingDetail.exchange(0));
}

void DriverConditions::report(uint32_t flags, int detail)
{
    if (DriverHost* host = target.load()) {
        host->reportCondition(flags, detail);
        return;
    }
    if (detail != 0)
        pendingDetail.store(detail);
    pendingFlags.fetch_or(flags);
}
