#pragma once

// A project's marker device: it owns the marker track and is the one place
// through which the program works with markers by number and position. It
// answers the transport device's marker commands, keeps the locator events in
// their sorted places when the locators move, and passes every change of the
// marker track on to its own dependents.
//
// Created by class name ("PMarkerDevice") without a track: the project root
// then reads it from its archive, or has it make a new track (createContents).

#include "engine/MRootMember.h"
#include "transport/TMarkerTarget.h"

#include <cstdint>
#include <vector>

class MListNode;
class MMarkerEvent;
class MMarkerTrackEvent;
class MRoot;
class TTime;
class TTimeDomain;
class UWindow;

class PMarkerDevice : public MRootMember, public TMarkerTarget {
    TARVEX_CLASS(PMarkerDevice)

    static constexpr std::int32_t leftLocatorId { 1 };
    static constexpr std::int32_t rightLocatorId { 2 };
    // Starts closer than this (track-domain units) to the position are not "next".
    static constexpr double nextMarkerTolerance { 0.0001 };
    static constexpr const char* insertMarkerTitle { "Insert Marker" };
    static constexpr const char* moveEventsTitle { "Move Events" };
    // The marker window is made by class name: an empty one made so builds the real
    // window for the device and time scale of this message and hands it back in it.
    static constexpr const char* windowClass { "PMarkerWindow" };
    static constexpr const char* projectWindowClass { "PTimeEditor" };
    static constexpr const char* openWindowMessage { "Open Marker Window" };
    static constexpr const char* timeScaleAttribute { "TimeScale" };
    static constexpr const char* windowAttribute { "Window" };
    static constexpr const char* ownerAttribute { "Owner" };
    // Heard by the dependents once, as the device goes: windows on it close.
    static constexpr FChangeMessage deviceGoing { -1 };

    // The active project's device (MProject's active root); each does nothing
    // without an active project or without a device.
    static void storeMarkerInActiveProject(std::int32_t id);
    static void insertMarkerInActiveProject();
    static void locateToMarkerInActiveProject(std::int32_t id);

    PMarkerDevice() = default;
    // A new marker track named name, with both locator events.
    PMarkerDevice(const char* name, MRoot* root);
    // A second device on the same track.
    PMarkerDevice(const PMarkerDevice& other);
    ~PMarkerDevice() override;

    CmObject* clone() const override { return new PMarkerDevice(*this); }
    // From the track's node: dependents hear the change. From a locator value:
    // its locator event moves to its new sorted place.
    void update(CmObject* sender, FChangeMessage message) override;
    // The marker track as an archived object.
    bool readFrom(FArchive* archive) override;
    bool writeTo(FArchive* archive) const override;
    // Passed to the marker track; 0 without one.
    int handleMessage(FMessage* message) override;

    // Gives a device made by name a new track (replacing none it had).
    void createTrack(const char* name, MRoot* root);
    // A new project's device: a new marker track in the root it is attached to.
    void createContents(const char* name) override;
    // A marker track read with its project outside the track list knows the project only
    // through the device: its list is given the root.
    void attachRoot(MRoot* newRoot) override;
    // Becomes a dependent of the track's node.
    bool initialize() override;

    MMarkerTrackEvent* getTrack() const { return track; }
    MRoot* getRoot() const;
    // The first marker (locator events included) with the ID, in track order.
    MMarkerEvent* findMarker(std::int32_t id) const;
    // IDs below 2 are never free.
    bool isIdFree(std::int32_t id) const;
    // The smallest positive ID no marker holds.
    std::int32_t getNextFreeId() const;

    // Straight into the node, no undo step: a new numbered marker at the time.
    bool insertMarker(const TTime& time, const char* name);
    // A new numbered marker at the transport position, as an undo step.
    void insertMarkerAtPosition();
    // "Set Marker": a new marker n at the time when n is free, else marker n moves there.
    void storeMarker(std::int32_t id, const TTime& time);
    // At the transport position.
    void storeMarker(std::int32_t id);
    void moveMarker(MMarkerEvent* marker, const TTime& time);
    // Seconds of the first marker clearly after the time; 0 when there is none.
    double getNextMarkerTime(const TTime& time) const;
    // Following the transport device's locator values, as its marker target.
    void attachLocators() override;
    void detachLocators() override;
    // While this is the transport's project, its cycle markers take the locators' positions
    // (before the project is written).
    void keepLocators();
    // The device's marker window, brought to the front when open. A new one takes the
    // time scale (a PTimeScale) and belongs to the desktop; without one it belongs to the
    // project window and takes its time scale, and without a project window none opens.
    UWindow* openWindow(CmObject* timeScale);

    // The transport device's marker commands.
    void setMarker(int number, const TTime& time) override { storeMarker(number, time); }
    // "To Marker": the transport locates to the marker's start.
    void locateToMarker(int id) override;
    void locateNextMarker(const TTime& from) override;
    void locatePreviousMarker(const TTime& from) override;
    bool findNextMarker(const TTime& from, TTime& found) override;
    void insertMarker(const TTime& time) override;

private:
    static PMarkerDevice* activeDevice();
    MListNode* node() const;
    const TTimeDomain& trackDomain() const;
    double inTrackDomain(const TTime& time) const;
    // Every start of the track, ascending, equal values kept.
    std::vector<double> sortedStarts() const;
    bool nextStartAfter(double start, double& found) const;
    void followLocator(bool left, const TTime& time);
    void attachTo(MMarkerTrackEvent* newTrack);
    void releaseTrack();

    MMarkerTrackEvent* track { nullptr };  // retained
};
