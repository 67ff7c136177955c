#pragma once

// A bank/control-map remote for surfaces with eight channel strips, each
// with an encoder and a text cell: four text rows of 55 characters (values,
// channel names, page-group title, parameter names), two of them shown on the
// surface's display lines, the page groups of its bank, and the connection
// texts shown while it goes online and offline. The display operations that
// reach the wire are the surface driver's.

#include "remote/PUniRemote.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

class PPageGroupRemoteBank;

class PPageGroupRemote : public PUniRemote {
    TARVEX_CLASS(PPageGroupRemote)

    static constexpr int rowCount { 4 };
    static constexpr int rowWidth { 55 };
    static constexpr int lineCount { 2 };
    static constexpr int valuesRow { 0 };
    static constexpr const char* switchDisplayCommand { "Switch Display" };
    static constexpr const char* preparingText { "Preparing Connection..." };
    static constexpr std::uint8_t resend { 0xFF };

    PPageGroupRemote() : PPageGroupRemote(genericRemoteName) { }
    explicit PPageGroupRemote(const char* name);
    ~PPageGroupRemote() override;

    virtual void clearRow(int row);
    virtual void setRowText(const char* text, int row, int column, int width);
    virtual void setLineRow(int line, int row);
    virtual void setCellWidths(const std::uint8_t* widths) { cellWidths = widths; }
    virtual void flushDisplay() { }

    int handleMessage(FMessage* message) override;
    bool activate() override;
    bool deactivate() override;
    void refreshParameters() override;
    void sendControlText(const PUniRemoteControlEntry&, int, UValue*) override { }

    // The current bank when it is a page-group bank.
    PPageGroupRemoteBank* getPageGroupBank() const;
    std::string rowText(int row) const;
    int lineRow(int line) const { return lineRows[static_cast<std::size_t>(line)]; }
    int getSavedLineRow() const { return savedLineRow; }
    void setSavedLineRow(int row) { savedLineRow = row; }
    const std::uint8_t* getCellWidths() const { return cellWidths; }
    const CmText& getPageGroupName() const { return pageGroupName; }
    void setPageGroupName(const char* text) { pageGroupName.assign(text); }
    // "Switch Display" showed the values row: no timeout restores line 0.
    bool valueRowHeld() const { return valueRowNoTimeout; }

    static const std::uint8_t sixes[32];

protected:
    // Line 0 shows the values row, or its own row again.
    void toggleValueRow();
    bool rowShown(int row) const { return lineRows[0] == row || lineRows[1] == row; }

    std::array<std::array<char, rowWidth>, rowCount> rows {};
    std::array<std::int16_t, lineCount> lineRows { 0, 1 };
    std::chrono::steady_clock::time_point valueRowTime {};
    bool valueRowNoTimeout { false };
    int savedLineRow { -1 };
    const std::uint8_t* cellWidths { sixes };
    std::array<std::array<std::uint8_t, rowWidth>, lineCount> sentLines {};
    bool displayDirty { false };
    CmText pageGroupName;
};
