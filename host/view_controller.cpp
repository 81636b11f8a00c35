/*
 * Starts an engine from the project's paths and arguments, puts it in a view controller, and
 * forwards redraws and window messages to that controller.
 */
#include "view_controller.h"

#include <iostream>
#include <vector>

namespace {

QmEngineRef CreateEngine(const EngineProject& project) {
    // Holds pointers into the project's strings, which stay valid through QmEngineCreate. With no
    // arguments the count is 0 and the array pointer null.
    std::vector<const char*> arguments;
    for (const auto& argument : project.entryArguments())
        arguments.push_back(argument.c_str());
    QmEngineProperties properties{};
    properties.assetsPath = project.assetsPath().c_str();
    properties.icuDataPath = project.icuDataPath().c_str();
    properties.appLibraryPath = project.appLibraryPath().c_str();
    properties.entryPoint = project.entryPoint().c_str();
    properties.entryArgumentCount = static_cast<int>(arguments.size());
    properties.entryArguments = arguments.empty() ? nullptr : arguments.data();
    return QmEngineCreate(&properties);
}

} // namespace

ViewController::ViewController(int width, int height, const EngineProject& project) {
    controller_ = QmViewControllerCreate(width, height, CreateEngine(project));
    if (controller_ == nullptr) {
        std::cerr << "Failed to create view controller." << std::endl;
        return;
    }
    engine_ = std::make_unique<UiEngine>(QmViewControllerGetEngine(controller_));
    view_ = QmViewControllerGetView(controller_);
}

ViewController::~ViewController() {
    // Runs before the engine_ member is freed, so a frame callback arriving during the destroy
    // still finds its UiEngine.
    if (controller_ != nullptr)
        QmViewControllerDestroy(controller_);
}

void ViewController::ForceRedraw() {
    QmViewControllerForceRedraw(controller_);
}

std::optional<LRESULT> ViewController::HandleTopLevelWindowProc(HWND window, UINT message,
                                                                WPARAM wParam, LPARAM lParam) {
    // A handled message may well have the result 0, so the optional, not the value, tells the
    // caller whether to go on with its own handling.
    LRESULT result = 0;
    if (QmViewControllerHandleTopLevelWindowProc(controller_, window, message, wParam, lParam,
                                                 &result))
        return result;
    return std::nullopt;
}
