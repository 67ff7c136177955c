#pragma once

// The value of a control that chooses a port's connection: 0 while the port is
// not connected, n for the n-th registered port of the other direction that
// carries the data class. It follows the port's connection as it changes.

#include "collect/CmText.h"
#include "gui/values/UIntValue.h"

class PPort;
class PStudio;

class PPortValue : public UIntValue {
    TARVEX_CLASS(PPortValue)

    static constexpr const char* notConnectedText { "Not Connected" };

    PPortValue() = default;
    // Retains and watches the port; the studio outlives the value.
    PPortValue(PStudio* studio, PPort* port, const char* dataClassName);
    PPortValue(const PPortValue&) = delete;
    PPortValue& operator=(const PPortValue&) = delete;
    ~PPortValue() override;

    CmObject* clone() const override { return nullptr; }
    // The number of ports that can be chosen.
    int getMax() const override;
    // While notifications are off (a list collecting its choices' texts) the
    // choice at the value; otherwise the port's connection now.
    void toString(CmText& out) const override;
    // The port's connection changed.
    void update(CmObject* sender, FChangeMessage message) override;

    PPort* getPort() const { return port; }
    const CmText& getDataClassName() const { return dataClassName; }

private:
    void followConnection();
    PPort* connection() const;
    static void nameOf(const PPort* port, CmText& out);

    PStudio* studio { nullptr };
    PPort* port { nullptr };
    CmText dataClassName;
};
