// The description file's bank element: a small state machine over the
// scanner's tokens, and the writer of the same layout.

#include "remote/PUniCmArray.h"
#include "remote/PUniDescriptionScanner.h"
#include "remote/PUniRemoteBank.h"
#include "remote/PUniRemoteBankCommandEntry.h"
#include "remote/PUniRemoteBankValueEntry.h"

namespace {

using Scanner = PUniDescriptionScanner;

// What value and command elements carry over to the next one of their kind
// within a bank; only the layer is cleared after each.
struct Pending {
    std::string layer;
    std::string device;
    PUniRemoteBankValueEntry::Record value;
    std::string category;
    std::string action;
    std::uint32_t commandFlags { 0 };
};

// Up to the end token of the element's name; false when the text ends first.
bool skipElement(Scanner& scanner, const std::string& startTag) {
    const std::string elementName = startTag.substr(0, startTag.find_first_of(" \t\r\n/"));
    Scanner::Token token;
    while (scanner.next(token))
        if (token.end && Scanner::tagIs(token.text, elementName.c_str())) return true;
    return false;
}

std::int32_t layerIndex(PUniRemoteBank& bank, const std::string& layer) {
    if (layer.empty()) return PUniDescription::anyLayer;
    bank.addLayer(layer.c_str());
    return bank.findLayer(layer.c_str());
}

std::int32_t deviceIndex(PUniRemoteBank& bank, const std::string& device) {
    if (bank.findDevice(device.c_str()) < 0) bank.addDevice(device.c_str());
    return bank.findDevice(device.c_str());
}

// The fields of one value or command element up to its end tag.
bool readFields(Scanner& scanner, Pending& pending, bool value) {
    Scanner::Token token;
    while (scanner.next(token)) {
        if (!token.end) continue;
        const std::string content = scanner.contentBefore(token);
        const std::string text = Scanner::decodeText(content);
        const auto number = Scanner::readNumber(content);
        if (Scanner::tagIs(token.text, value ? "value" : "command")) return true;
        if (Scanner::tagIs(token.text, "layer")) {
            pending.layer = text;
        } else if (Scanner::tagIs(token.text, "flags")) {
            (value ? pending.value.flags : pending.commandFlags) = static_cast<std::uint32_t>(number);
        } else if (value && Scanner::tagIs(token.text, "device")) {
            pending.device = text;
        } else if (value && Scanner::tagIs(token.text, "chan")) {
            pending.value.chan = static_cast<std::int32_t>(number);
        } else if (value && Scanner::tagIs(token.text, "tag")) {
            pending.value.tag = static_cast<std::int32_t>(number);
        } else if (!value && Scanner::tagIs(token.text, "category")) {
            pending.category = text;
        } else if (!value && Scanner::tagIs(token.text, "action")) {
            pending.action = text;
        }
    }
    return false;
}

// Entry level: value and command elements up to </entry>.
bool readEntry(PUniRemoteBank& bank, Scanner& scanner, const std::string& controlName, Pending& pending) {
    Scanner::Token token;
    while (scanner.next(token)) {
        if (token.end) return Scanner::tagIs(token.text, "entry");
        const bool value = Scanner::tagIs(token.text, "value");
        if (!value && !Scanner::tagIs(token.text, "command")) {
            if (!skipElement(scanner, token.text)) return false;
            continue;
        }
        if (!readFields(scanner, pending, value)) return false;
        const std::int32_t layer = layerIndex(bank, pending.layer);
        PUniDescription* entry = nullptr;
        if (value) {
            PUniRemoteBankValueEntry::Record record = pending.value;
            record.device = deviceIndex(bank, pending.device);
            entry = new PUniRemoteBankValueEntry(record, layer);
        } else {
            entry = new PUniRemoteBankCommandEntry(pending.category.c_str(), pending.action.c_str(),
                                                   pending.commandFlags, layer);
        }
        bank.addEntryByName(controlName.c_str(), entry);
        pending.layer.clear();
    }
    return false;
}

}  // namespace

bool PUniRemoteBank::readXml(PUniDescriptionScanner& scanner) {
    Pending pending;
    Scanner::Token token;
    while (scanner.next(token)) {
        if (token.end) {
            if (!Scanner::tagIs(token.text, "bank")) {
                scanner.refuse("</" + Scanner::decodeText(token.text) + "> stands where an entry or </bank> belongs");
                return false;
            }
            changed(1);
            return true;
        }
        std::string controlName;
        const bool isEntry = Scanner::tagIs(token.text, "entry");
        if (isEntry && Scanner::attribute(token.text, "ctrl", controlName)) {
            if (!readEntry(*this, scanner, controlName, pending)) {
                scanner.refuse("the entry of \"" + controlName + "\" is not closed with </entry>");
                return false;
            }
        } else if (!skipElement(scanner, isEntry ? std::string("entry") : token.text)) {
            break;
        }
    }
    scanner.refuse("the file ends inside it");
    return false;
}

void PUniRemoteBank::writeXml(std::string& out) const {
    out += "<bank name=\"" + Scanner::encodeText(name.getChars()) + "\">";
    out += Scanner::lineEnd;
    for (int control = 0; control < entryCount(); ++control) {
        const PUniCmArray* entries = entriesAt(control);
        if (!entries || entries->count() == 0) continue;
        CmText controlName;
        getControlName(control, controlName);
        out += "<entry ctrl=\"" + Scanner::encodeText(controlName.getChars()) + "\">";
        out += Scanner::lineEnd;
        for (int i = 0; i < entries->count(); ++i) entries->at(i)->writeXml(*this, out);
        out += "</entry>";
        out += Scanner::lineEnd;
    }
    out += "</bank>";
    out += Scanner::lineEnd;
}
