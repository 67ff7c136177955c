#pragma once

// A top-level window's backing store in memory the X server shares (MIT-SHM):
// the window system draws into the very pixels the server copies to the
// window, so a present is one request per rectangle and no copy on our side.
// Rows keep the stride of the largest size the memory was made for, so a
// window a little smaller or larger keeps its pixels in place and needs no
// new memory; as BackingStore, a new size keeps the old picture in the
// top-left corner and shows black where nothing was drawn yet.

#include "platform/win/Geometry.h"
#include "platform/win/SurfaceBuffer.h"

#include <memory>

struct SDL_Window;

namespace win {

class X11SharedStore {
public:
    // An empty store for the window, or null where its server cannot read
    // this process's memory (another machine, no MIT-SHM) or keeps pixels in
    // a layout other than 32-bit XRGB: the caller copies instead.
    static std::unique_ptr<X11SharedStore> create(SDL_Window* window);
    ~X11SharedStore();
    X11SharedStore(const X11SharedStore&) = delete;
    X11SharedStore& operator=(const X11SharedStore&) = delete;

    // Negative sizes count as 0; answers whether the size changed. False too
    // when the size finds no memory or the server takes none from this
    // process (it may share none after all): the store is then as before.
    bool resize(int newWidth, int newHeight);
    // Invalid while the store is empty.
    SurfaceBuffer getBuffer() const;
    int getWidth() const { return width; }
    int getHeight() const { return height; }

    // Asks the server to copy the part of rect inside the store to the same
    // place in the window; the request may wait in the connection's buffer.
    void put(const Rect& rect);
    // Sends what was put without waiting for the server.
    void flush();
    // Returns when the server has copied everything put: drawing into the
    // pixels before would change what reaches the screen. At once when
    // nothing was put since.
    void sync();

private:
    struct Segment;

    X11SharedStore() = default;
    // The memory for at least this size, with room to grow; null when the
    // system or the server refuses it.
    std::unique_ptr<Segment> attach(int minimumWidth, int minimumHeight) const;
    void clear(const Rect& rect);

    struct Handles;
    std::unique_ptr<Handles> x11;
    std::unique_ptr<Segment> segment;
    int width { 0 };
    int height { 0 };
    bool putSinceSync { false };
};

}  // namespace win
