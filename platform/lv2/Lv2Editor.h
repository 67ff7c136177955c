#pragma once

// The X11 editor of a running LV2 plug-in, embedded by suil in a window the host gives.
// The editor learns the control ports' values on each idle call; what it changes goes
// to the instance and to the write callback. Everything here runs on the thread that
// made the editor.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Lv2Instance;
struct Lv2EditorHost;

class Lv2Editor {
public:
    // A control input's port index and the value the editor gave it.
    using Write = std::function<void(int portIndex, float value)>;

    // Null when the plug-in has no X11 editor or it does not start.
    static std::unique_ptr<Lv2Editor> open(Lv2Instance& instance, std::uintptr_t parent, Write write);
    ~Lv2Editor();
    Lv2Editor(const Lv2Editor&) = delete;
    Lv2Editor& operator=(const Lv2Editor&) = delete;

    // The editor's own X window (a child of the parent).
    std::uintptr_t getWindow() const { return window; }
    // The size it asked for; 0 when it did not say.
    int getWidth() const { return width; }
    int getHeight() const { return height; }

    void idle();

private:
    friend struct Lv2EditorHost;
    Lv2Editor(Lv2Instance& instance, Write write);
    bool start(std::uintptr_t parent);
    void sendChangedPorts();

    Lv2Instance& instance;
    Write write;
    std::unique_ptr<Lv2EditorHost> host;
    std::uintptr_t window { 0 };
    int width { 0 };
    int height { 0 };
    std::vector<float> shown;
};
