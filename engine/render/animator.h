#pragma once
// The animator: named, typed parameters that game code writes ("Grounded", "Jumping",
// "VerticalSpeed") and small data-defined reactions to them. Each state has conditions on the
// parameters and a pose (position offset, scale, rotation, sprite) that a child transform eases
// to, so the physics body on the root is never moved by an animation.
//
//   {"type": "Animator", "target": "Body",
//    "parameters": [{"name": "Grounded", "type": "Bool", "default": true},
//                   {"name": "VerticalSpeed", "type": "Float"}],
//    "states": [
//      {"name": "Jump", "when": [{"parameter": "Grounded", "op": "IfNot"},
//                                {"parameter": "VerticalSpeed", "op": "Greater", "value": 0}],
//       "pose": {"position": [0, 0.1], "scale": [0.85, 1.15], "rotation": [0, 0, 8]},
//       "duration": 0.12, "easing": "OutBack"},
//      {"name": "Idle", "pose": {}}],
//    "drives": [{"parameter": "VerticalSpeed", "property": "RotationZ", "factor": 3,
//                "min": -25, "max": 25}]}
//
// States are tried in file order; the first whose conditions all hold wins. A state without
// conditions always holds, so it belongs last as the fallback.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace nr {

class ComponentRegistry;
class Transform;

enum class AnimatorParameterType
{
    Float,
    Int,
    Bool,
    Trigger
};

struct AnimatorParameter
{
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;  // bools and triggers
};

// ---- Reactions

enum class AnimatorConditionOp
{
    If,
    IfNot,
    Greater,
    Less,
    Equals,
    NotEqual
};

struct AnimatorCondition
{
    std::string parameter;
    AnimatorConditionOp op = AnimatorConditionOp::If;
    float value = 0;
};

enum class Easing
{
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    OutCubic,
    InOutSine,
    OutBack,
    OutElastic
};
float Ease(Easing easing, float t);  // t in [0, 1]

// Relative to the target's resting pose: the offset is added, the scale multiplies, the
// rotation (Euler degrees) follows the resting rotation.
struct AnimatorPose
{
    Vec3 position{0};
    Vec3 scale{1};
    Vec3 rotation{0};
    std::string sprite;  // the target's SpriteRenderer shows it; empty: left as it is
};

struct AnimatorState
{
    std::string name;
    std::vector<AnimatorCondition> when;
    // Only entered from one of these states (empty: from any).
    std::vector<std::string> from;
    AnimatorPose pose;
    float duration = 0.1f;  // time to reach the pose
    Easing easing = Easing::OutQuad;
    // Stays at least this long once entered, whatever the parameters do (a flap that lasts
    // one frame still shows).
    float hold = 0;
    // Entered only as its conditions start to hold and left when the hold is over, even while
    // they still hold (a landing squash).
    bool once = false;
};

// How a pose's sprite reaches the target; by default the target's SpriteRenderer (its own, or
// the first below it) shows it. Null restores the default.
using AnimatorSpriteSink = void (*)(GameObject& target, const std::string& sprite);
void SetAnimatorSpriteSink(AnimatorSpriteSink sink);

// A parameter that moves the target continuously, on top of the state's pose: a flyer that
// tilts with its vertical speed. value = clamp(parameter * factor + offset, min, max), followed
// with a lag of about `smoothing` seconds; it adds to position and rotation, and to the scale
// factor.
enum class AnimatorDriveProperty
{
    PositionX,
    PositionY,
    PositionZ,
    RotationX,
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY
};

struct AnimatorDrive
{
    std::string parameter;
    AnimatorDriveProperty property = AnimatorDriveProperty::RotationZ;
    float factor = 1;
    float offset = 0;
    float min = -1e9f;
    float max = 1e9f;
    float smoothing = 0.08f;
    float current = 0;  // the followed value
};

class Animator : public Behaviour
{
    NR_COMPONENT(Animator, Behaviour)
public:
    // Path of the child that is posed, relative to this object; empty poses this object.
    std::string target;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorDrive> drives;

    static void Describe(Fields<Animator>& f);

    // ---- Parameters
    bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }
    bool HasParameter(std::string_view name, AnimatorParameterType type) const;
    // Adds a parameter (or changes the type of one), at its type's zero value.
    void AddParameter(std::string_view name, AnimatorParameterType type);

    // Each setter writes only a parameter of that name and type and says whether it did.
    bool SetBool(std::string_view name, bool value);
    bool SetFloat(std::string_view name, float value);
    bool SetInteger(std::string_view name, int value);
    // A trigger stays set until a state that tests it is entered, or until reset.
    bool SetTrigger(std::string_view name);
    bool ResetTrigger(std::string_view name);

    // A missing parameter (or one of another type) reads as false / 0.
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;

    // ---- States
    // The current state, or "" before the first evaluation or without states.
    const std::string& CurrentState() const;
    float TimeInState() const { return timeInState_; }
    // Chooses the state and advances the pose by dt (scaled time); LateUpdate calls it.
    void Advance(float dt);
    Transform* TargetTransform() const;

    // Back to how it woke: parameters at their defaults, no state chosen, the target at rest.
    // Enabling it again does this, so a reused copy animates as a fresh one.
    void Restart();

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct ParameterValue
    {
        float floatValue;
        int intValue;
        bool boolValue;
    };

    const AnimatorParameter* Find(std::string_view name) const;
    AnimatorParameter* Find(std::string_view name, AnimatorParameterType type);
    bool Holds(const AnimatorCondition& condition) const;
    int ChooseState();
    void Enter(int index);
    void ApplyPose(float dt);
    float Value(std::string_view name) const;

    Ref<GameObject> targetObject_;
    // The target's pose without the animation. Game code may still move the target (flip it,
    // bank it): a change found since the last write becomes the new resting pose.
    Vec3 restPosition_{0};
    Vec3 restScale_{1};
    Quat restRotation_ = kIdentityRotation;
    bool wrote_ = false;
    Vec3 wrotePosition_{0}, wroteScale_{1}, poseScale_{1}, posePosition_{0}, poseRotation_{0};
    Quat wroteRotation_ = kIdentityRotation;
    int current_ = -1;
    float timeInState_ = 0;
    AnimatorPose from_;       // the pose when the current state was entered
    AnimatorPose shown_;      // the pose applied last
    std::vector<char> held_;  // per state: its conditions held at the last evaluation
    // The parameters as they woke, which a restart puts back.
    std::vector<ParameterValue> defaults_;
    bool enabledBefore_ = false;
};

// ---- Helpers for code that may meet an animator without a given parameter: each writes the
// parameter only when the animator exists and has it with that type.
bool SetBoolIfExists(Animator* animator, std::string_view name, bool value);
bool SetFloatIfExists(Animator* animator, std::string_view name, float value);
bool SetIntegerIfExists(Animator* animator, std::string_view name, int value);
bool SetTriggerIfExists(Animator* animator, std::string_view name);

// Adds the animator to the component registry (idempotent).
void RegisterAnimator(ComponentRegistry& registry);

}  // namespace nr
