#include "engine_project.h"

namespace {
// The engine's own files inside the data folder.
constexpr wchar_t kAssetFolderName[] = L"engine_assets";
} // namespace

EngineProject::EngineProject(const std::wstring& dataFolder)
    : assetsPath_(dataFolder + L"\\" + kAssetFolderName),
      icuDataPath_(dataFolder + L"\\icudtl.dat"), appLibraryPath_(dataFolder + L"\\app.so") {}
