#pragma once

// An opaque handle to a track, event or source of a project, handed out by a
// project accessor and only ever given back to the accessor that made it.
using PInterchangeHandle = const void*;
