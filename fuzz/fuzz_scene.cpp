// Scene files: any bytes given as a scene either build or give a load error.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/runtime.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Never destroyed: libFuzzer ends with exit(), after the engine's own static tables are
    // gone, which a static runtime would still use in its destructor.
    static nr::Runtime* runtime = [] {
        nr::log::SetSink([](nr::LogLevel, std::string_view) {});
        nr::RuntimeDef def;
        def.headless = true;
        def.prefsPath = ":memory:";
        return new nr::Runtime(def);
    }();
    runtime->GetAssets().AddInlineScene(
        "Fuzz", std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    runtime->GetEngine().LoadSceneNow("Fuzz", error);
    return 0;
}
