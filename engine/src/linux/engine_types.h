/*
 * Defines the structs that tie engine, view and registrars together: a controller owns its engine
 * and holds the view, and an engine owns its registrars, which point back to it without owning it.
 */
#pragma once

#include <quillmarsh/app_abi.h>
#include <quillmarsh/engine.h>

#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace qm::engine {
class FramePresenter;
class EngineView;
} // namespace qm::engine

struct QmPluginRegistrar {
    QmEngine* engine = nullptr;
    std::string name;
};

struct QmEngine {
    QString appLibraryPath;
    void* appLibrary = nullptr;
    QmAppEntryFn entry = nullptr;
    std::vector<std::string> entryArguments;
    QmAppHost appHost{};
    QmViewController* controller = nullptr;
    std::unique_ptr<qm::engine::FramePresenter> frames;
    std::map<std::string, std::unique_ptr<QmPluginRegistrar>> registrars;
};

struct QmView {
    // Turns null by itself when the widget is deleted elsewhere.
    QPointer<qm::engine::EngineView> widget;
};

struct QmViewController {
    std::unique_ptr<QmEngine> engine;
    QmView view;
};
