#pragma once

// What the transport device's marker commands need of the project's marker
// device: set, find and insert markers. The marker device implements it.

class TTime;

class TMarkerTarget {
public:
    virtual ~TMarkerTarget() = default;
    // Marker 1 is the left locator, 2 the right one.
    virtual void setMarker(int number, const TTime& time) = 0;
    virtual void locateToMarker(int number) = 0;
    virtual void locateNextMarker(const TTime& from) = 0;
    virtual void locatePreviousMarker(const TTime& from) = 0;
    // False when no marker lies after the time.
    virtual bool findNextMarker(const TTime& from, TTime& found) = 0;
    virtual void insertMarker(const TTime& time) = 0;
    // Start and stop following the transport device's locators; attaching
    // makes the target the device's marker target.
    virtual void attachLocators() { }
    virtual void detachLocators() { }
};
