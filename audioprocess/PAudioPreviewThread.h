#pragma once

// The thread "Audio Process Preview": runs a process's preview passes until the
// preview is stopped. The process owns it and waits for it.

#include "collect/FThread.h"

class PAudioProcess;

class PAudioPreviewThread : public FThread {
public:
    explicit PAudioPreviewThread(PAudioProcess* process) : process(process) { }

    int run() override;

private:
    PAudioProcess* process { nullptr };  // outlives the thread: its destructor waits
};
