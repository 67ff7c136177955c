#pragma once

// The thread of a threaded finder search: runs the view's search and posts
// the end of it to the view.

#include "collect/FThread.h"

class UFinderView;

class UFinderSearchThread : public FThread {
public:
    explicit UFinderSearchThread(UFinderView* view) : view(view) { }

    int run() override;

private:
    UFinderView* view { nullptr };  // lives until it has joined this thread
};
