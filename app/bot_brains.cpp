// The brains the bot has, by the names characters give them. One line a brain.

#include "app/boosting_brain.h"
#include "app/bot_brain.h"
#include "app/climbing_brain.h"
#include "app/flapping_brain.h"
#include "app/holding_brain.h"
#include "app/jumping_brain.h"
#include "app/lane_brain.h"
#include "app/steering_brain.h"

namespace nr {

std::unique_ptr<BotBrain> MakeBotBrain(std::string_view name)
{
    if (name == "jumping") return std::make_unique<JumpingBrain>();
    if (name == "flapping") return std::make_unique<FlappingBrain>();
    if (name == "climbing") return std::make_unique<ClimbingBrain>();
    if (name == "boosting") return std::make_unique<BoostingBrain>();
    if (name == "lane changing") return std::make_unique<LaneBrain>();
    if (name == "steering") return std::make_unique<SteeringBrain>();
    if (name == "holding") return std::make_unique<HoldingBrain>();
    return nullptr;
}

}  // namespace nr
