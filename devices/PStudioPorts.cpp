// The studio's registered ports and the connections that wait for their ports.

#include "devices/PConnection.h"
#include "devices/PDevice.h"
#include "devices/PPort.h"
#include "devices/PStudio.h"
#include "gui/menus/UMenu.h"

#include <algorithm>

namespace {

bool portMatches(const PPort* port, bool input, const char* dataClassName) {
    return port->isInput() == input && port->acceptsData(dataClassName);
}

}  // namespace

void PStudio::registerPort(PPort* port) {
    if (!port) return;
    ports.push_back(port);
    resolvePendingConnections();
    changed(1);
}

void PStudio::unregisterPort(PPort* port) {
    if (defaultOutputTarget == port) defaultOutputTarget = nullptr;
    if (defaultInputSource == port) defaultInputSource = nullptr;
    for (const auto& connection : pending) connection->forgetPort(port);
    std::erase(ports, port);
    changed(1);
}

PPort* PStudio::getPortAt(int index) const {
    if (index <= 0 || index > static_cast<int>(ports.size())) return nullptr;
    return ports[index - 1];
}

PPort* PStudio::findPort(int index, bool input, const char* dataClassName) const {
    int counted = 0;
    for (PPort* port : ports) {
        if (portMatches(port, input, dataClassName) && ++counted == index) return port;
    }
    return nullptr;
}

// Counts the ports of the port's own direction that carry the data, up to the port.
int PStudio::findPortIndex(const PPort* port, const char* dataClassName) const {
    if (!port) return 0;
    int counted = 0;
    for (const PPort* registered : ports) {
        if (portMatches(registered, port->isInput(), dataClassName)) ++counted;
        if (registered == port) return counted;
    }
    return 0;
}

int PStudio::countPorts(bool input, const char* dataClassName) const {
    return static_cast<int>(std::count_if(ports.begin(), ports.end(),
                                          [&](const PPort* port) { return portMatches(port, input, dataClassName); }));
}

// Item 0 is "Not Connected"; a port's tag is its place in the whole port list.
UMenu* PStudio::buildPortMenu(CmObject* target, bool input, const char* dataClassName) const {
    auto* menu = new UMenu(menuTitle);
    menu->appendItem(notConnectedItem, 0, nullptr);
    for (int i = 0; i < static_cast<int>(ports.size()); ++i) {
        if (portMatches(ports[i], input, dataClassName))
            menu->appendItem(ports[i]->getDisplayName().getChars(), i, target);
    }
    return menu;
}

void PStudio::addPendingConnection(PPort* port, const PDeviceLink& link) {
    if (!port) return;
    pending.push_back(std::make_unique<PConnection>(port, link));
    resolve(pending.back().get());
}

void PStudio::removePendingConnection(PPort* port, const PDeviceLink& link) {
    const auto found = std::find_if(pending.begin(), pending.end(), [&](const auto& connection) {
        return connection->getWanting() == port && connection->getLink().name == link.name &&
               connection->getLink().secondName == link.secondName;
    });
    if (found == pending.end()) return;
    std::unique_ptr<PConnection> connection = std::move(*found);
    pending.erase(found);
    if (connection->getWanting() && connection->getFound())
        connection->getWanting()->disconnect(connection->getFound());
}

void PStudio::resolvePendingConnections() {
    for (std::size_t i = 0; i < pending.size(); ++i) resolve(pending[i].get());
}

// An input looks among the device's outputs, an output among its inputs; the
// connection stays listed, so that it is made again when its port comes back.
void PStudio::resolve(PConnection* connection) {
    PPort* wanting = connection->getWanting();
    if (!wanting) return;
    const PDeviceLink& link = connection->getLink();
    PDevice* device = findDeviceByName(link.name.getChars());
    PPort* found = nullptr;
    if (device)
        found = wanting->isInput() ? device->findOutput(link.secondName.getChars())
                                   : device->findInput(link.secondName.getChars());
    connection->setFound(found);
    if (found && !wanting->isConnectedTo(found)) wanting->connect(found);
}
