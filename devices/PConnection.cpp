#include "devices/PConnection.h"

#include "collect/FClass.h"

TARVEX_DEFINE_CLASS(PConnection, CmObject, 0)

void PConnection::forgetPort(const PPort* port) {
    if (wanting == port) wanting = nullptr;
    if (found == port) found = nullptr;
}
