#pragma once

// The mixer side's ReWire calls. Each answers 1 for success; every other call fails until
// RWM2Open has succeeded, and after RWM2Close.

#include "platform/rewire/ReWireRecords.h"

int RWM2Open(const rewire::OpenInfo* info);
int RWM2Close();
int RWM2IsCloseOK(int* ok);
int RWM2GetDeviceCount(int* count);
int RWM2GetDeviceInfo(int index, rewire::DeviceInfo* info);
int RWM2GetDeviceInfoByHandle(int handle, rewire::DeviceInfo* info);
int RWM2OpenDevice(int index, int* handle);
int RWM2IsCloseDeviceOK(int handle, int* ok);
int RWM2CloseDevice(int handle);
int RWM2DriveAudio(int handle, const rewire::DriveIn* in, rewire::DriveOut* out);
int RWM2Idle();
int RWM2LaunchPanelApp(int handle);
int RWM2IsPanelAppLaunched(int handle, int* launched);
int RWM2QuitPanelApp(int handle);
int RWM2GetEventInfo(int handle, rewire::EventInfo* info);
int RWM2GetEventBusInfo(int handle, int bus, rewire::BusInfo* info);
int RWM2GetEventChannelInfo(int handle, const rewire::EventTarget* target, rewire::ChannelInfo* info);
int RWM2GetControllerInfo(int handle, const rewire::EventTarget* target, int controller, rewire::NameInfo* info);
int RWM2GetNoteInfo(int handle, const rewire::EventTarget* target, int key, rewire::NameInfo* info);
int RWM2SetAudioInfo(const rewire::AudioInfo* info);
