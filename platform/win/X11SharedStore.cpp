#include "platform/win/X11SharedStore.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace win {

namespace {

// Sizes are rounded up to this many pixels, so that a window dragged larger
// a pixel at a time finds room most of the time.
constexpr int sizeStep = 64;
// Memory made for a larger size is kept until the store needs less than this part of it.
constexpr int keptFraction = 4;

int roundedUp(int value) {
    return (std::max(value, 1) + sizeStep - 1) / sizeStep * sizeStep;
}

bool attachRefused = false;

int noteAttachError(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

// A server on this machine reached through a local socket is the only kind
// that can map the process's segments.
bool isLocalDisplay(Display* display) {
    const char* name = XDisplayString(display);
    return name != nullptr && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

// Pixels the drawing layer writes (native 32-bit words, red in bits 16-23)
// are the server's own ZPixmap layout for the window.
bool takesOurPixels(Display* display, const XWindowAttributes& attributes) {
    const Visual* visual = attributes.visual;
    return attributes.depth == 24 && visual != nullptr && visual->red_mask == 0xFF0000 &&
           visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF &&
           ImageByteOrder(display) == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
}

}  // namespace

struct X11SharedStore::Handles {
    Display* display { nullptr };
    Window window { 0 };
    Visual* visual { nullptr };
    int depth { 0 };
    GC gc { nullptr };
};

struct X11SharedStore::Segment {
    Display* display { nullptr };
    XShmSegmentInfo info {};
    XImage* image { nullptr };
    int capacityWidth { 0 };
    int capacityHeight { 0 };

    std::uint32_t* pixels() const { return reinterpret_cast<std::uint32_t*>(info.shmaddr); }

    ~Segment() {
        if (image != nullptr) {
            XShmDetach(display, &info);
            // The image does not own the segment.
            image->data = nullptr;
            XDestroyImage(image);
        }
        if (info.shmaddr != nullptr) shmdt(info.shmaddr);
    }
};

std::unique_ptr<X11SharedStore> X11SharedStore::create(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    if (!isLocalDisplay(display) || !XShmQueryExtension(display) ||
        !XGetWindowAttributes(display, info.info.x11.window, &attributes) || !takesOurPixels(display, attributes)) {
        return nullptr;
    }
    std::unique_ptr<X11SharedStore> store(new X11SharedStore());
    store->x11 = std::make_unique<Handles>();
    store->x11->display = display;
    store->x11->window = info.info.x11.window;
    store->x11->visual = attributes.visual;
    store->x11->depth = attributes.depth;
    store->x11->gc = XCreateGC(display, info.info.x11.window, 0, nullptr);
    return store;
}

X11SharedStore::~X11SharedStore() {
    if (!x11) return;
    segment.reset();
    XFreeGC(x11->display, x11->gc);
}

std::unique_ptr<X11SharedStore::Segment> X11SharedStore::attach(int minimumWidth, int minimumHeight) const {
    auto made = std::make_unique<Segment>();
    made->display = x11->display;
    made->capacityWidth = roundedUp(minimumWidth);
    made->capacityHeight = roundedUp(minimumHeight);
    const std::size_t bytes = static_cast<std::size_t>(made->capacityWidth) * made->capacityHeight * 4;
    made->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (made->info.shmid < 0) return nullptr;
    void* address = shmat(made->info.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(made->info.shmid, IPC_RMID, nullptr);
        return nullptr;
    }
    made->info.shmaddr = static_cast<char*>(address);
    made->info.readOnly = False;
    // Errors of earlier requests go to the program's handler, this one's only here.
    XSync(x11->display, False);
    attachRefused = false;
    const XErrorHandler previous = XSetErrorHandler(&noteAttachError);
    const bool sent = XShmAttach(x11->display, &made->info);
    XSync(x11->display, False);
    XSetErrorHandler(previous);
    // Gone as soon as both sides have let go of it, whatever happens to the process.
    shmctl(made->info.shmid, IPC_RMID, nullptr);
    if (!sent || attachRefused) return nullptr;
    made->image = XShmCreateImage(x11->display, x11->visual, static_cast<unsigned>(x11->depth), ZPixmap,
                                  made->info.shmaddr, &made->info, static_cast<unsigned>(made->capacityWidth),
                                  static_cast<unsigned>(made->capacityHeight));
    if (made->image == nullptr) {
        XShmDetach(x11->display, &made->info);
        return nullptr;
    }
    if (made->image->bits_per_pixel != 32 || made->image->bytes_per_line != made->capacityWidth * 4) return nullptr;
    return made;
}

bool X11SharedStore::resize(int newWidth, int newHeight) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    if (newWidth == width && newHeight == height) return false;
    // The pixels are about to be cleared or copied.
    sync();
    // An empty store needs no memory; memory much larger than the size needs is given back.
    const bool fits =
        newWidth == 0 || newHeight == 0 ||
        (segment != nullptr && newWidth <= segment->capacityWidth && newHeight <= segment->capacityHeight &&
         static_cast<long>(roundedUp(newWidth)) * roundedUp(newHeight) * keptFraction >=
             static_cast<long>(segment->capacityWidth) * segment->capacityHeight);
    if (fits) {
        const int oldWidth = width;
        const int oldHeight = height;
        width = newWidth;
        height = newHeight;
        clear(Rect { oldWidth, 0, newWidth, std::min(oldHeight, newHeight) });
        clear(Rect { 0, oldHeight, newWidth, newHeight });
        return true;
    }
    // A window that grows leaves room for more of the same; a new one takes what it needs.
    const bool growing = segment != nullptr && width > 0 && height > 0 &&
                         (newWidth > segment->capacityWidth || newHeight > segment->capacityHeight);
    std::unique_ptr<Segment> made =
        growing ? attach(newWidth + newWidth / 8, newHeight + newHeight / 8) : attach(newWidth, newHeight);
    if (made == nullptr) return false;
    // New memory is black; the old picture keeps its place.
    const int rowPixels = std::min(width, newWidth);
    for (int y = 0; segment != nullptr && y < std::min(height, newHeight); ++y) {
        std::memcpy(made->pixels() + static_cast<std::ptrdiff_t>(y) * made->capacityWidth,
                    segment->pixels() + static_cast<std::ptrdiff_t>(y) * segment->capacityWidth,
                    static_cast<std::size_t>(rowPixels) * 4);
    }
    segment = std::move(made);
    width = newWidth;
    height = newHeight;
    return true;
}

void X11SharedStore::clear(const Rect& rect) {
    if (rect.isEmpty() || segment == nullptr) return;
    for (int y = rect.top; y < rect.bottom; ++y) {
        std::fill_n(segment->pixels() + static_cast<std::ptrdiff_t>(y) * segment->capacityWidth + rect.left,
                    rect.width(), 0u);
    }
}

SurfaceBuffer X11SharedStore::getBuffer() const {
    SurfaceBuffer buffer;
    if (width > 0 && height > 0) {
        buffer.width = width;
        buffer.height = height;
        buffer.stride = segment->capacityWidth * 4;
        buffer.pixels = segment->pixels();
    }
    return buffer;
}

void X11SharedStore::put(const Rect& rect) {
    const Rect part = rect.intersected(Rect { 0, 0, width, height });
    if (part.isEmpty()) return;
    XShmPutImage(x11->display, x11->window, x11->gc, segment->image, part.left, part.top, part.left, part.top,
                 static_cast<unsigned>(part.width()), static_cast<unsigned>(part.height()), False);
    putSinceSync = true;
}

void X11SharedStore::flush() {
    XFlush(x11->display);
}

void X11SharedStore::sync() {
    if (!putSinceSync) return;
    XSync(x11->display, False);
    putSinceSync = false;
}

}  // namespace win
