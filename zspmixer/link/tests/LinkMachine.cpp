// One machine of a link ring, for tests that join machines across processes: the program's
// link device and MIDI ports on the engine's own cable. It reads commands appended to a
// file and prints what it sees: its id and peers, MIDI that leaves its link outputs, and
// the engine's status flags.
//
//   link_machine <command file> <first UDP port> <input port> <output port>
//
// Commands: join, online, id, peers, counts (packets sent, received, refused for the key),
// refused (every datagram the cable refused), state (tempo, locators, peers), name,
// note <port> <key>, start, stop, locate <position>, locators <left s> <right s>,
// tempo <bpm>, bits <width>, port <input port>, leave, quit.
// The ring's key comes from LINK_MACHINE_KEY; the link uses the loopback interface. With
// LINK_MACHINE_STORE set the machine keeps its defaults as the program does, opened at
// start and saved at quit (where XDG_CONFIG_HOME points).

#include "collect/FDependencies.h"
#include "devices/PMultiInput.h"
#include "midi/PMidiEvent.h"
#include "storage/FDefaultPool.h"
#include "transport/TGTransport.h"
#include "transport/TTempoTrack.h"
#include "transport/TTime.h"
#include "transport/TTimeDomain.h"
#include "zspdll/VE.h"
#include "zspmixer/link/ZSPLinkMidiDevice.h"
#include "zspmixer/link/ZspLink.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex machinePrintLock;

void machinePrint(const std::string& line) {
    std::lock_guard guard(machinePrintLock);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Prints what a link output gives out.
class MachineMidiPrinter : public PMultiInput {
public:
    explicit MachineMidiPrinter(int number) : PMultiInput(nullptr, "printer"), number(number) { }
    bool pushData(CmObject* item) override {
        if (auto* event = dynamic_cast<PMidiEvent*>(item)) {
            char line[96];
            std::snprintf(line, sizeof line, "midi %d %d %d %d", number, event->getStatus(), event->getData1(),
                          event->getData2());
            machinePrint(line);
        }
        return true;
    }

private:
    int number;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: link_machine <command file> <base> <input> <output>\n");
        return 2;
    }
    const std::string commandFile = argv[1];
    const int base = std::atoi(argv[2]);
    const int inputPort = std::atoi(argv[3]);
    const int outputPort = std::atoi(argv[4]);

    FDefaultPool* defaults = FDefaultPool::getGlobal();
    const bool stored = std::getenv("LINK_MACHINE_STORE") != nullptr;
    if (stored) {
        defaults->open(FDefaultPool::programStoreName, "LinkMachine", FDefaultPool::programVersion);
        defaults->restoreAutoSavers();
    }
    defaults->setInt(ZspLink::cableSection, ZspLink::cableBaseKey, base);
    defaults->setString(ZspLink::cableSection, ZspLink::cableInterfaceKey, "lo");
    if (const char* key = std::getenv("LINK_MACHINE_KEY")) ZspLink::setCableKeyText(key);

    TGTransport transport;
    auto* link = new ZspLink();
    ZspLink::setCurrent(link);
    auto* midi = new ZSPLinkMidiDevice();
    ZSPLinkMidiDevice::setCurrent(midi);
    ZSPLinkMidiDevice::setSampleRateForTests(44100.0);
    midi->setVisibleInputs(2);
    midi->setVisibleOutputs(2);
    std::vector<std::unique_ptr<MachineMidiPrinter>> printers;
    for (int i = 0; i < midi->getNumOutputs(); ++i) {
        printers.push_back(std::make_unique<MachineMidiPrinter>(i + 1));
        midi->getOutput(i)->connect(printers.back().get());
    }
    link->setInputPort(inputPort);
    link->setOutputPort(outputPort);
    link->applySettings();
    machinePrint("ready " + std::to_string(::getpid()));

    std::size_t done = 0;
    bool quit = false;
    while (!quit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (const std::uint32_t flags = VE_error(nullptr); flags != 0) {
            char line[32];
            std::snprintf(line, sizeof line, "error 0x%04x", flags);
            machinePrint(line);
        }
        std::ifstream in(commandFile);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        for (; done < lines.size() && !quit; ++done) {
            std::istringstream words(lines[done]);
            std::string command;
            words >> command;
            if (command == "join") {
                link->setActive(true);
            } else if (command == "online") {
                link->setOnline(true);
            } else if (command == "id") {
                machinePrint("id " + std::to_string(static_cast<std::int32_t>(link->getLinkId())));
            } else if (command == "peers") {
                std::string line = "peers";
                for (const ZspLinkPeer& peer : link->copyPeers())
                    line += " " + std::to_string(peer.linkId) + "@" + std::to_string(peer.position);
                machinePrint(line);
            } else if (command == "counts") {
                machinePrint("counts " + std::to_string(link->getPacketsSent()) + " " +
                             std::to_string(link->getPacketsReceived()) + " " +
                             std::to_string(ZspLink::getUnauthenticatedDatagrams()));
            } else if (command == "refused") {
                machinePrint("refused " + std::to_string(ZspLink::getRefusedDatagrams()));
            } else if (command == "port") {
                int port = 0;
                words >> port;
                link->setInputPort(port);
            } else if (command == "state") {
                char line[160];
                std::snprintf(line, sizeof line, "state tempo=%g left=%g right=%g peers=%d",
                              static_cast<double>(transport.getTempoTrack()->getFixedTempo()),
                              transport.getLeftLocator().getValueIn(TTimeDomain::secondsDomain),
                              transport.getRightLocator().getValueIn(TTimeDomain::secondsDomain), link->getPeerCount());
                machinePrint(line);
            } else if (command == "name") {
                machinePrint("name " + link->getMachineName());
            } else if (command == "note") {
                int port = 0;
                int key = 0;
                words >> port >> key;
                char name[32];
                std::snprintf(name, sizeof name, "System Link %d", port);
                if (PPort* input = midi->findInput(name)) {
                    auto* event = new PMidiEvent(0x90, static_cast<std::uint8_t>(key), 100);
                    input->pushData(event);
                    event->release();
                }
            } else if (command == "start") {
                VE_startNow();
            } else if (command == "stop") {
                VE_stop();
            } else if (command == "locate") {
                long long position = 0;
                words >> position;
                VE_posit(position);
            } else if (command == "locators") {
                double left = 0;
                double right = 0;
                words >> left >> right;
                transport.setLocators(TTime(TTimeDomain::seconds, 1.0, left), TTime(TTimeDomain::seconds, 1.0, right));
                link->sendLocators(false);
            } else if (command == "tempo") {
                double tempo = 0;
                words >> tempo;
                transport.getTempoTrack()->setFixedTempo(static_cast<float>(tempo));
                link->sendTempo(false);
            } else if (command == "bits") {
                int bits = 1;
                words >> bits;
                link->setBitWidth(bits);
            } else if (command == "leave") {
                link->setActive(false);
            } else if (command == "quit") {
                quit = true;
            }
            if (!command.empty()) machinePrint("done " + command);
        }
    }
    if (stored) defaults->saveAll();
    VE_ZspLinkSetActive(0);
    ZSPLinkMidiDevice::setCurrent(nullptr);
    ZspLink::setCurrent(nullptr);
    for (int i = 0; i < midi->getNumOutputs(); ++i) midi->getOutput(i)->disconnectAll();
    midi->release();
    link->release();
    FDependencies::getGlobal()->flushDeferred(nullptr);
    // Everything is kept and closed: the process may be stopped now.
    machinePrint("closed");
    return 0;
}
