/*
 * Holds the process's one RunState, built on the first Get.
 */
#include "core/run_state.h"

namespace nr {

RunState& RunState::Get()
{
    static RunState state;
    return state;
}

}  // namespace nr
