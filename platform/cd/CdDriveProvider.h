#pragma once

// Where the program's CD drives come from: the machine's drives, and for
// tests images or fake drives in their place.

#include <memory>
#include <string>

class CdDrive;

class CdDriveProvider {
public:
    virtual ~CdDriveProvider() = default;

    // Asked again each time, so a drive that appears later is seen.
    virtual int getDriveCount() = 0;
    // Null for an index outside the list or a drive that cannot be opened.
    virtual std::unique_ptr<CdDrive> openDrive(int index) = 0;
};
