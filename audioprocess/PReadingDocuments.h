#pragma once

// The program-wide switch that says documents are being read only to learn
// what they reference (the project folder cleanup): offline processes read
// from such documents keep their settings but neither look up nor load their
// plug-ins. Any thread may set and read it.

void setReadingDocuments(bool on);
bool isReadingDocuments();

// Sets the switch for its lifetime and clears it on every way out.
class PReadingDocumentsScope {
public:
    PReadingDocumentsScope() { setReadingDocuments(true); }
    ~PReadingDocumentsScope() { setReadingDocuments(false); }
    PReadingDocumentsScope(const PReadingDocumentsScope&) = delete;
    PReadingDocumentsScope& operator=(const PReadingDocumentsScope&) = delete;
};
