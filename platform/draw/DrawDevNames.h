#pragma once

// Which printer prints, as a printer's names record holds it: the driver
// (file output or a print queue), the device's name, and the output (the
// file a document goes to, or the queue's name).

#include <string>

struct DrawDevNames {
    static constexpr const char* fileDriver { "PDF" };
    static constexpr const char* queueDriver { "CUPS" };
    // The device name of the printer that writes PDF files.
    static constexpr const char* fileDevice { "Print to File (PDF)" };

    bool printsToFile() const { return driver == fileDriver; }

    std::string driver { fileDriver };
    std::string device { fileDevice };
    std::string output;
};
