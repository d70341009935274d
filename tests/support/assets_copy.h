#pragma once
// A copy of the game's assets in a folder of its own under the temporary folder, removed with
// the copy: for tests that edit, damage or leave out asset files (a modder's copy) and play
// from it with TestWorld's assets folder or --assets.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "app/runtime.h"

namespace nr::testing {

class AssetsCopy
{
public:
    AssetsCopy()
    {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("ninerun-assets-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(dir_);
        std::filesystem::copy(DefaultAssetsDir(), dir_, std::filesystem::copy_options::recursive);
    }
    ~AssetsCopy()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    AssetsCopy(const AssetsCopy&) = delete;
    AssetsCopy& operator=(const AssetsCopy&) = delete;

    const std::filesystem::path& Path() const { return dir_; }
    std::string Dir() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

}  // namespace nr::testing
