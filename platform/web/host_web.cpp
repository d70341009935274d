#include <emscripten.h>
#include <emscripten/html5.h>

#include <utility>

#include "platform/host.h"

namespace nr {

namespace {

struct Loop
{
    std::function<bool()> frame;
    std::function<int()> finish;
};

void OneFrame(void* data)
{
    Loop& loop = *static_cast<Loop*>(data);
    const bool more = loop.frame();
    // For the page's tests and load-time figures: frames drawn, and when the first one was.
    EM_ASM({
        window.ninerunFrames = (window.ninerunFrames || 0) + 1;
        if (window.ninerunFrames == 1) window.ninerunFirstFrame = performance.now();
    });
    if (more) return;
    emscripten_cancel_main_loop();
    const int status = loop.finish();
    emscripten_force_exit(status);
}

}  // namespace

// The browser paints between animation frames: one game frame per frame, no waiting inside.
// The loop never returns; the caller's stack stays alive while it runs.
int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish)
{
    static Loop loop;
    loop = {std::move(frame), std::move(finish)};
    emscripten_set_main_loop_arg(OneFrame, &loop, 0, 1);
    return 0;
}

bool HostPacesFrames()
{
    return true;
}

// The preference folder is IndexedDB mirrored in memory: copy it out after every change.
// Copies are asynchronous, so changes while one is under way make one more copy after it.
void StoredFilesChanged()
{
    // (Plain functions: the JavaScript here passes through the C++ preprocessor.)
    EM_ASM({
        var store = Module.ninerunStore;
        if (!store) return;
        if (store.busy) {
            store.again = true;
            return;
        }
        function copy()
        {
            store.busy = true;
            store.again = false;
            FS.syncfs(
                false, function(error) {
                    store.busy = false;
                    if (error)
                        console.error('stored preferences: IndexedDB refused the copy', error);
                    if (store.again)
                        copy();
                    else if (store.onSaved)
                        store.onSaved();
                });
        }
        copy();
    });
}

void PublishRunReport(const std::string& json)
{
    EM_ASM({ window.ninerunReport = JSON.parse(UTF8ToString($0)); }, json.c_str());
}

}  // namespace nr
