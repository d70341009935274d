#include "engine/core/log.h"
#include "engine/render/render_device.h"

namespace nr {

// The page has no PNG writer: its pictures are taken by the browser, from the canvas.
bool WritePng(const std::string& path, const std::vector<uint8_t>&, int, int)
{
    log::Error("screenshot: {} not written; in the browser the page takes pictures", path);
    return false;
}

}  // namespace nr
