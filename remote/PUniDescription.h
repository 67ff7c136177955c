#pragma once

// The empty assignment of a control in a bank ("Not Assigned"), and the base
// of the value and command assignments. Its layer is an index into the
// bank's layers; -1 applies whatever layer is selected.

#include "collect/CmObject.h"

#include <cstdint>
#include <string>

class CmText;
class PUniRemoteBank;

class PUniDescription : public CmObject {
    TARVEX_CLASS(PUniDescription)

    enum Kind : std::int32_t { kindEmpty = 0, kindValue = 2, kindCommand = 3 };
    static constexpr std::int32_t anyLayer { -1 };

    PUniDescription() = default;
    explicit PUniDescription(std::int32_t layer) : layer(layer) { }
    PUniDescription(const PUniDescription& other) = default;

    CmObject* clone() const override { return new PUniDescription(*this); }
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;

    virtual std::int32_t getKind() const { return kindEmpty; }
    // The flag letters the bank table shows.
    virtual void getFlagsText(CmText& out) const;
    // One line of the description file; nothing for the empty entry.
    virtual void writeXml(const PUniRemoteBank& bank, std::string& out) const;

    std::int32_t getLayer() const { return layer; }
    void setLayer(std::int32_t value) { layer = value; }

protected:
    // "<layer>name</layer>" when the layer names one of the bank's layers.
    void writeLayerXml(const PUniRemoteBank& bank, std::string& out) const;

private:
    std::int32_t layer { anyLayer };
};
