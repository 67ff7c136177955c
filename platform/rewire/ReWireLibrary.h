#pragma once

// What answers the mixer side's ReWire calls: a library of devices. The RWM2 calls forward
// to the library chosen by RWM2Open: the one a test installed, else the JACK bridge when a
// server answers; with neither, RWM2Open fails. Every call answers 1 for success.

#include "platform/rewire/ReWireRecords.h"

namespace rewire {

class Library {
public:
    virtual ~Library() = default;

    virtual int open(const OpenInfo& info) = 0;
    virtual int close() = 0;
    virtual int isCloseOk(int& ok) = 0;
    virtual int getDeviceCount(int& count) = 0;
    virtual int getDeviceInfo(int index, DeviceInfo& info) = 0;
    virtual int getDeviceInfoByHandle(int handle, DeviceInfo& info) = 0;
    virtual int openDevice(int index, int& handle) = 0;
    virtual int isCloseDeviceOk(int handle, int& ok) = 0;
    virtual int closeDevice(int handle) = 0;
    // The engine thread: renders a block. Allocates nothing and takes no lock a GUI call holds long.
    virtual int driveAudio(int handle, const DriveIn& in, DriveOut& out) = 0;
    virtual int idle() = 0;
    virtual int launchPanelApp(int handle) = 0;
    virtual int isPanelAppLaunched(int handle, int& launched) = 0;
    virtual int quitPanelApp(int handle) = 0;
    virtual int getEventInfo(int handle, EventInfo& info) = 0;
    virtual int getEventBusInfo(int handle, int bus, BusInfo& info) = 0;
    virtual int getEventChannelInfo(int handle, const EventTarget& target, ChannelInfo& info) = 0;
    virtual int getControllerInfo(int handle, const EventTarget& target, int controller, NameInfo& info) = 0;
    virtual int getNoteInfo(int handle, const EventTarget& target, int key, NameInfo& info) = 0;
    virtual int setAudioInfo(const AudioInfo& info) = 0;

    // The library the next RWM2Open uses; null lets RWM2Open look for a JACK server. The
    // caller keeps it alive until RWM2Close or until it installs another.
    static void install(Library* library);
};

}  // namespace rewire
