#pragma once

// One serial line for 9-pin machine control: opened exclusively (no second
// program, and no second opener here, may share it), never as the controlling
// terminal, set to 38400 baud, 8 data bits, odd parity, 1 stop bit, raw, with
// no flow control; reads never wait. The ports are the eight of a fixed table
// (the first four on-board lines, then four USB adapters); a test points an
// entry at a pseudo-terminal.

#include <cstdint>
#include <string>

class SerialPort {
public:
    static constexpr int portCount { 8 };
    static constexpr int bufferSize { 4096 };

    SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort();

    // The device path of a table entry; empty outside the table.
    static std::string portPath(int index);
    // The name the user sees for an entry (the path's last part).
    static std::string portName(int index);
    // Points an entry at another path; an empty path restores the table's.
    static void setPortPath(int index, const std::string& path);

    // False, with nothing left open, when the line cannot be had or set up.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return descriptor >= 0; }
    // What is there now, at most count bytes; 0 when nothing is (or on an error).
    int read(std::uint8_t* buffer, int count);
    // Writes everything and waits until it has left; the count written.
    int write(const std::uint8_t* bytes, int count);

private:
    bool configure(bool pseudoTerminal);
    void driveRts();

    int descriptor { -1 };
};
