// The remote's description file: the whole control map and every bank in a
// small XML text in the Windows-1252 code page, read with the lenient tag
// scanner and installed only when all of it is valid.

#include "remote/PUniBankValue.h"
#include "remote/PUniDescriptionScanner.h"
#include "remote/PUniRemote.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteControlMap.h"

#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace {

using Scanner = PUniDescriptionScanner;

constexpr const char* declaration { "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" };
constexpr const char* fileVersion { "1.0" };
constexpr const char* fileEncoding { "windows-1252" };

// The whole file, or nothing for a file that cannot be read or is too large.
bool readWhole(const char* path, std::string& text) {
    struct stat info { };
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode) || std::size_t(info.st_size) > Scanner::fileLimit)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return text.size() <= Scanner::fileLimit;
}

bool hasAttribute(const std::string& tag, const char* name, const char* expected) {
    std::string value;
    return Scanner::attribute(tag, name, value) && value == expected;
}

bool declarationAccepted(Scanner& scanner) {
    Scanner::Token token;
    if (scanner.next(token) && token.end && token.text.compare(0, 4, "?xml") == 0 &&
        hasAttribute(token.text, "version", fileVersion) && hasAttribute(token.text, "encoding", fileEncoding))
        return true;
    scanner.refuse(std::string("it does not begin with ") + declaration);
    return false;
}

// What a description holds while it is read; released unless installed.
struct ReadDescription {
    FSharedHolder<PUniRemoteControlMap> map;
    std::vector<FSharedHolder<PUniRemoteBank>> banks;
};

// Inside <remotedescription>: true at its end tag with a map and a bank.
bool readBody(Scanner& scanner, ReadDescription& read) {
    Scanner::Token token;
    std::string name;
    while (scanner.next(token)) {
        if (token.end) {
            if (!Scanner::tagIs(token.text, "remotedescription")) continue;
            if (!read.map) scanner.refuse("it holds no control table");
            if (read.map && read.banks.empty()) scanner.refuse("it holds no bank after its control table");
            return read.map && !read.banks.empty();
        }
        if (Scanner::tagIs(token.text, "ctrltable") && Scanner::attribute(token.text, "name", name)) {
            // A second table would leave the banks before it on a map the remote no longer has.
            if (read.map) {
                scanner.refuse("it holds a second control table");
                return false;
            }
            read.map.reset(new PUniRemoteControlMap(name.c_str()));
            if (!read.map->readXml(scanner)) return false;
        } else if (Scanner::tagIs(token.text, "bank") && read.map && Scanner::attribute(token.text, "name", name)) {
            FSharedHolder<PUniRemoteBank> bank(new PUniRemoteBank(read.map.get(), name.c_str()));
            if (!bank->readXml(scanner)) {
                scanner.placeRefusal("bank \"" + name + "\"");
                return false;
            }
            read.banks.push_back(std::move(bank));
        }
    }
    scanner.refuse("it ends before </remotedescription>");
    return false;
}

bool readDescription(Scanner& scanner, ReadDescription& read) {
    if (!declarationAccepted(scanner)) return false;
    Scanner::Token token;
    while (scanner.next(token)) {
        if (token.end || !Scanner::tagIs(token.text, "remotedescription")) continue;
        std::string version;
        if (Scanner::attribute(token.text, "version", version) && version != fileVersion) {
            scanner.refuse("its description version " + version + " is not " + fileVersion);
            return false;
        }
        return readBody(scanner, read);
    }
    scanner.refuse("it holds no <remotedescription>");
    return false;
}

}  // namespace

bool PUniRemote::importDescription(const char* path, std::string* refusal) {
    std::string text;
    if (!path || !readWhole(path, text)) {
        if (refusal) *refusal = "it cannot be read as a file of at most 4 MB";
        return false;
    }
    Scanner scanner(std::move(text));
    ReadDescription read;
    if (!readDescription(scanner, read)) {
        if (refusal) *refusal = scanner.getRefusal();
        return false;
    }
    std::vector<PUniRemoteBank*> readBanks;
    for (const auto& bank : read.banks) readBanks.push_back(bank.get());
    installDescription(read.map.get(), readBanks);
    scriptPath = path;
    return true;
}

// The banks and the map are retained here; the reader's references go with it.
void PUniRemote::installDescription(PUniRemoteControlMap* map, std::vector<PUniRemoteBank*>& readBanks) {
    dropCurrentBank();
    dropDevices();
    for (PUniRemoteBank* bank : banks) {
        bank->removeDependent(this);
        bank->release();
    }
    banks.clear();
    map->retain();
    controlMap.reset(map);
    for (PUniRemoteBank* bank : readBanks) addBank(bank);
    bankValue->setValue(0);
    changed(1);
    selectBank(0);
}

bool PUniRemote::exportDescription(const char* path) {
    if (!path) return false;
    std::string out;
    out += declaration;
    out += Scanner::lineEnd;
    out += "<remotedescription version=\"1.0\">";
    out += Scanner::lineEnd;
    if (controlMap) controlMap->writeXml(out);
    for (const PUniRemoteBank* bank : banks) bank->writeXml(out);
    out += "</remotedescription>";
    out += Scanner::lineEnd;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file << out;
    file.close();
    if (!file) return false;
    scriptPath = path;
    return true;
}
