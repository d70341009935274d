// Sound descriptions: any bytes are parsed, checked and (when accepted) rendered.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/synth.h"
#include "engine/io/json_text.h"
#include "engine/io/load_context.h"

// Takes the input through JSON parsing, ParseSound and RenderSound; a LoadError counts as a
// refusal, while other exceptions escape to the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const nlohmann::json j = nr::ParseJsonText(
            std::string_view(reinterpret_cast<const char*>(data), size), "sound.json");
        nr::SoundDef def;
        std::string error;
        // The renderer meets only definitions that ParseSound accepted.
        if (nr::ParseSound(j, def, error)) nr::RenderSound(def);
    } catch (const nr::LoadError&) {
    }
    return 0;
}
