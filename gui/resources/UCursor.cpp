#include "gui/resources/UCursor.h"

#include "collect/FClass.h"
#include "gui/resources/UCursorShapes.h"
#include "platform/draw/DrawImageDecoder.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/Metrics.h"
#include "platform/win/WindowSystem.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

TARVEX_DEFINE_CLASS(UCursor, FShared, 0)

namespace {

// "x,y" inside the picture; (0, 0) for a missing or unusable text.
void readHotSpot(const UResModule::Entry& entry, int width, int height, int& x, int& y) {
    x = 0;
    y = 0;
    std::string text;
    if (!DrawImageDecoder::readPngText(entry.data, entry.size, UCursor::hotSpotKeyword, text)) return;
    int readX = 0;
    int readY = 0;
    if (std::sscanf(text.c_str(), "%d,%d", &readX, &readY) != 2) return;
    if (readX < 0 || readY < 0 || readX >= width || readY >= height) return;
    x = readX;
    y = readY;
}

}  // namespace

UCursor::UCursor(int id) {
    win::WindowSystem* system = win::WindowSystem::get();
    if (!system) return;
    systemSerial = system->getSerial();
    if (id != UCursorShapes::arrow) {
        resource.setId(id + resourceBase);
        if (load()) return;
    }
    handle = system->loadCursor(UCursorShapes::systemCursorFor(id));
}

UCursor::UCursor(UResLoader* module, int resourceId) : resource(UResLoader::kindCursor, resourceId, module) {
    if (win::WindowSystem* system = win::WindowSystem::get()) {
        systemSerial = system->getSerial();
        load();
    }
}

UCursor::UCursor(win::CursorHandle handle) : handle(handle) {
    if (win::WindowSystem* system = win::WindowSystem::get()) systemSerial = system->getSerial();
}

UCursor::~UCursor() {
    win::WindowSystem* system = win::WindowSystem::get();
    if (loaded && system && system->getSerial() == systemSerial) system->destroyCursor(handle);
}

CmObject* UCursor::clone() const {
    if (loaded) return new UCursor(resource.getLoader(), resource.getId());
    return new UCursor(handle);
}

bool UCursor::load() {
    win::WindowSystem* system = win::WindowSystem::get();
    const UResModule::Entry* entry = resource.load();
    if (!system || !entry) return false;
    const std::unique_ptr<DrawSurface> picture = DrawImageDecoder::decode(entry->data, entry->size);
    if (!picture) return false;
    const int width = picture->getWidth();
    const int height = picture->getHeight();
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = picture->getRow(y);
        pixels.insert(pixels.end(), row, row + width);
    }
    int hotX = 0;
    int hotY = 0;
    readHotSpot(*entry, width, height, hotX, hotY);
    handle = system->createCursor(width, height, hotX, hotY, pixels.data());
    loaded = static_cast<bool>(handle);
    return loaded;
}
