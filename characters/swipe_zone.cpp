/*
 * Turns a swipe into one button-down call on the shared input manager, chosen by Direction(), and
 * a press into the main action. A direction outside the four cases sends nothing.
 */
#include "characters/swipe_zone.h"

#include "characters/input_manager.h"

namespace nr {

void SwipeZone::Swipe()
{
    InputManager* input = &InputManager::Instance();
    switch (Direction()) {
        case SwipeDirection::Up:
            input->UpButtonDown();
            break;
        case SwipeDirection::Down:
            input->DownButtonDown();
            break;
        case SwipeDirection::Left:
            input->LeftButtonDown();
            break;
        case SwipeDirection::Right:
            input->RightButtonDown();
            break;
    }
}

void SwipeZone::Press()
{
    InputManager::Instance().MainActionButtonDown();
}

}  // namespace nr
