#pragma once

#include <string>
#include <vector>

// What the UI engine is started with: the paths of its data files and of the
// app library, and the arguments for the app's entry.
class EngineProject {
public:
    // `dataFolder` is the folder beside the executable that holds the app
    // library, the ICU data and the engine's assets.
    explicit EngineProject(const std::wstring& dataFolder);

    const std::wstring& assetsPath() const { return assetsPath_; }
    const std::wstring& icuDataPath() const { return icuDataPath_; }
    const std::wstring& appLibraryPath() const { return appLibraryPath_; }
    const std::string& entryPoint() const { return entryPoint_; }
    const std::vector<std::string>& entryArguments() const { return entryArguments_; }

    void setEntryArguments(std::vector<std::string> arguments) {
        entryArguments_ = std::move(arguments);
    }

private:
    std::wstring assetsPath_;
    std::wstring icuDataPath_;
    std::wstring appLibraryPath_;
    std::string entryPoint_;
    std::vector<std::string> entryArguments_;
};
