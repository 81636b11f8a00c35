#pragma once

// An engine for the host's tests: implements the engine's C interface and
// the plug-ins' registration functions, records what the host asks of it
// and presents frames only when the test says so.

#include <quillmarsh/engine.h>

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

namespace fake_engine {

struct State {
    // Set by the test.
    UINT dpi = 96;
    bool failEngine = false;
    bool failController = false;
    bool handleAllMessages = false;
    // Recorded.
    std::wstring appLibraryPath;
    std::wstring icuDataPath;
    std::wstring assetsPath;
    std::vector<std::string> entryArguments;
    int controllerWidth = -1;
    int controllerHeight = -1;
    // "engine created", "controller created", "registrar <name>",
    // "drop target registered", "url launcher registered", "redraw",
    // "fonts reloaded", "controller destroyed", "message <hex>".
    std::vector<std::string> events;
    QPointer<QWidget> view;
    QmVoidCallback nextFrame = nullptr;
    void* nextFrameData = nullptr;
};

State& state();
void reset();
// Presents a frame: runs the next-frame callback once, if one is set.
void presentFrame();
bool hasEvent(const std::string& event);
int indexOf(const std::string& event);

} // namespace fake_engine
