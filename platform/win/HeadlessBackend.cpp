#include "platform/win/HeadlessBackend.h"

#include "platform/win/VirtualJoystick.h"

#include <algorithm>

namespace win {

namespace {

constexpr int defaultScreenWidth = 1280;
constexpr int defaultScreenHeight = 1024;
// A panel along the bottom, as desktops have, so the work area differs from the screen.
constexpr int defaultPanelHeight = 32;

}  // namespace

HeadlessBackend::HeadlessBackend() {
    Monitor monitor;
    monitor.rect = Rect { 0, 0, defaultScreenWidth, defaultScreenHeight };
    monitor.workRect = Rect { 0, 0, defaultScreenWidth, defaultScreenHeight - defaultPanelHeight };
    monitor.primary = true;
    monitors.push_back(monitor);
}

void HeadlessBackend::schedule(BackendEvent event, std::int64_t delay) {
    {
        std::lock_guard<std::mutex> lock(scriptLock);
        Scripted entry;
        entry.due = clock.load() + std::max<std::int64_t>(delay, 0);
        entry.sequence = nextSequence++;
        entry.event = event;
        entry.event.time = entry.due;
        const auto later = std::upper_bound(script.begin(), script.end(), entry,
                                            [](const Scripted& a, const Scripted& b) { return a.due < b.due; });
        script.insert(later, entry);
    }
    woken.notify_all();
}

BackendEvent HeadlessBackend::surfaceEvent(BackendEvent::Kind kind, int surface, Point point) {
    BackendEvent event;
    event.kind = kind;
    event.surface = surface;
    event.point = point;
    return event;
}

BackendEvent HeadlessBackend::mouseEvent(BackendEvent::Kind kind) const {
    BackendEvent event;
    event.kind = kind;
    event.point = mousePosition;
    return event;
}

void HeadlessBackend::moveMouse(Point screenPoint, std::int64_t delay) {
    mousePosition = screenPoint;
    schedule(mouseEvent(BackendEvent::Kind::mouseMove), delay);
}

void HeadlessBackend::pressButton(MouseButton button, std::int64_t delay) {
    BackendEvent event = mouseEvent(BackendEvent::Kind::mouseDown);
    event.button = button;
    schedule(event, delay);
}

void HeadlessBackend::releaseButton(MouseButton button, std::int64_t delay) {
    BackendEvent event = mouseEvent(BackendEvent::Kind::mouseUp);
    event.button = button;
    schedule(event, delay);
}

void HeadlessBackend::click(Point screenPoint, MouseButton button, std::int64_t delay) {
    moveMouse(screenPoint, delay);
    pressButton(button, delay);
    releaseButton(button, delay);
}

void HeadlessBackend::turnWheel(int delta, std::int64_t delay) {
    BackendEvent event = mouseEvent(BackendEvent::Kind::mouseWheel);
    event.wheelDelta = delta;
    schedule(event, delay);
}

void HeadlessBackend::pressKey(int virtualKey, char32_t character, bool extended, std::int64_t delay) {
    BackendEvent event;
    event.kind = BackendEvent::Kind::keyDown;
    event.virtualKey = virtualKey;
    event.extended = extended;
    event.character = character;
    schedule(event, delay);
}

void HeadlessBackend::releaseKey(int virtualKey, bool extended, std::int64_t delay) {
    BackendEvent event;
    event.kind = BackendEvent::Kind::keyUp;
    event.virtualKey = virtualKey;
    event.extended = extended;
    schedule(event, delay);
}

void HeadlessBackend::hostFocus(int surface, std::int64_t delay) {
    schedule(surfaceEvent(BackendEvent::Kind::focusIn, surface, Point {}), delay);
}

void HeadlessBackend::hostUnfocus(int surface, std::int64_t delay) {
    schedule(surfaceEvent(BackendEvent::Kind::focusOut, surface, Point {}), delay);
}

void HeadlessBackend::requestClose(int surface, std::int64_t delay) {
    schedule(surfaceEvent(BackendEvent::Kind::close, surface, Point {}), delay);
}

void HeadlessBackend::hostResize(int surface, int width, int height, std::int64_t delay) {
    schedule(surfaceEvent(BackendEvent::Kind::resized, surface, Point { width, height }), delay);
}

void HeadlessBackend::hostMove(int surface, Point topLeft, std::int64_t delay) {
    schedule(surfaceEvent(BackendEvent::Kind::moved, surface, topLeft), delay);
}

void HeadlessBackend::drop(int surface, Point screenPoint, const std::vector<std::string>& files,
                           const std::vector<std::string>& texts, std::int64_t delay) {
    mousePosition = screenPoint;
    schedule(surfaceEvent(BackendEvent::Kind::dropBegin, surface, screenPoint), delay);
    for (const std::string& file : files) {
        BackendEvent event = surfaceEvent(BackendEvent::Kind::dropFile, surface, screenPoint);
        event.text = file;
        schedule(event, delay);
    }
    for (const std::string& text : texts) {
        BackendEvent event = surfaceEvent(BackendEvent::Kind::dropText, surface, screenPoint);
        event.text = text;
        schedule(event, delay);
    }
    schedule(surfaceEvent(BackendEvent::Kind::dropComplete, surface, screenPoint), delay);
}

void HeadlessBackend::changeMonitors(std::vector<Monitor> newMonitors, std::int64_t delay) {
    monitors = std::move(newMonitors);
    BackendEvent event;
    event.kind = BackendEvent::Kind::displayChanged;
    schedule(event, delay);
}

std::unique_ptr<VirtualJoystick> HeadlessBackend::attachJoystick(const std::string& name) {
    return std::make_unique<VirtualJoystick>(name);
}

void HeadlessBackend::advance(std::int64_t nanoseconds) {
    if (nanoseconds > 0) {
        clock.fetch_add(nanoseconds);
    }
}

int HeadlessBackend::getPendingEventCount() const {
    std::lock_guard<std::mutex> lock(scriptLock);
    return static_cast<int>(script.size());
}

const HeadlessBackend::Surface* HeadlessBackend::findSurface(int surface) const {
    const auto found = surfaces.find(surface);
    return found == surfaces.end() ? nullptr : &found->second;
}

HeadlessBackend::Surface* HeadlessBackend::surfaceFor(int surface) {
    const auto found = surfaces.find(surface);
    return found == surfaces.end() ? nullptr : &found->second;
}

int HeadlessBackend::createSurface(const SurfaceParams& params) {
    const int id = nextSurface++;
    Surface& surface = surfaces[id];
    surface.params = params;
    surface.rect = params.rect;
    surface.title = params.title;
    surface.pixels.resize(params.rect.width(), params.rect.height());
    stacking.push_back(id);
    return id;
}

void HeadlessBackend::destroySurface(int surface) {
    surfaces.erase(surface);
    stacking.erase(std::remove(stacking.begin(), stacking.end(), surface), stacking.end());
    if (focusedSurface == surface) {
        focusedSurface = 0;
    }
}

void HeadlessBackend::setSurfaceRect(int surface, const Rect& rect) {
    if (Surface* s = surfaceFor(surface)) {
        s->rect = rect;
        s->pixels.resize(rect.width(), rect.height());
    }
}

void HeadlessBackend::setSurfaceVisible(int surface, bool visible) {
    if (Surface* s = surfaceFor(surface)) {
        s->visible = visible;
    }
}

void HeadlessBackend::setSurfaceState(int surface, SurfaceState state) {
    if (Surface* s = surfaceFor(surface)) {
        s->state = state;
    }
}

void HeadlessBackend::raiseSurface(int surface) {
    if (surfaceFor(surface) != nullptr) {
        stacking.erase(std::remove(stacking.begin(), stacking.end(), surface), stacking.end());
        stacking.push_back(surface);
    }
}

void HeadlessBackend::focusSurface(int surface) {
    if (surfaceFor(surface) != nullptr) {
        focusedSurface = surface;
    }
}

void HeadlessBackend::setSurfaceTitle(int surface, const std::string& title) {
    if (Surface* s = surfaceFor(surface)) {
        s->title = title;
    }
}

void HeadlessBackend::setSurfaceShape(int surface, const Region* shape) {
    if (Surface* s = surfaceFor(surface)) {
        s->shape.reset();
        if (shape != nullptr) {
            s->shape = *shape;
        }
    }
}

SurfaceBuffer HeadlessBackend::getSurfaceBuffer(int surface) {
    Surface* s = surfaceFor(surface);
    return s == nullptr ? SurfaceBuffer {} : s->pixels.getBuffer();
}

void HeadlessBackend::presentSurface(int surface, const Region& area) {
    if (Surface* s = surfaceFor(surface); s != nullptr && !area.isEmpty()) {
        ++s->presentCount;
        s->presented.unionRegion(area);
    }
}

void HeadlessBackend::showPresented() {
    for (auto& [id, surface] : surfaces) {
        if (surface.presented.isEmpty()) continue;
        surface.lastShown = surface.presented;
        surface.presented.clear();
        ++surface.showCount;
    }
}

bool HeadlessBackend::pollEvent(BackendEvent& event) {
    std::lock_guard<std::mutex> lock(scriptLock);
    if (script.empty() || script.front().due > clock.load()) {
        return false;
    }
    event = script.front().event;
    script.pop_front();
    return true;
}

void HeadlessBackend::waitEvents(std::int64_t deadline) {
    std::unique_lock<std::mutex> lock(scriptLock);
    if (wakeRequested) {
        wakeRequested = false;
        return;
    }
    const std::int64_t now = clock.load();
    if (!script.empty()) {
        const std::int64_t next = script.front().due;
        if (next > now) {
            clock.store(std::min(next, std::max(deadline, now)));
        }
        return;
    }
    if (deadline != forever) {
        clock.store(std::max(deadline, now));
        return;
    }
    // Nothing scripted and no deadline: only another thread can end the wait.
    woken.wait(lock, [this] { return wakeRequested || !script.empty(); });
    wakeRequested = false;
}

void HeadlessBackend::wake() {
    {
        std::lock_guard<std::mutex> lock(scriptLock);
        wakeRequested = true;
    }
    woken.notify_all();
}

void HeadlessBackend::setCursor(const CursorShape* shape) {
    cursorShown = shape != nullptr;
    if (shape != nullptr) {
        cursor = *shape;
    }
}

}  // namespace win
