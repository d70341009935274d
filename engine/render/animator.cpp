/*
 * Animates an object's local position, scale, rotation and sprite from named parameters. Scene
 * data is read into three lists: parameters, states whose conditions test them, and drives that
 * turn one parameter into an offset on one axis. Each LateUpdate picks a state, blends from the
 * pose last shown towards that state's pose, adds the drives and writes the result relative to a
 * resting pose. Awake must run first, since it finds the target and records that resting pose and
 * the starting parameter values. What was last written is remembered too, so a change made by
 * other code can be told apart and becomes part of the resting pose.
 */
#include "engine/render/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/io/registry.h"
#include "engine/render/sprite_renderer.h"

namespace nr {

template <>
struct EnumTraits<AnimatorParameterType>
{
    static constexpr EnumEntry entries[] = {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}};
};
template <>
struct EnumTraits<AnimatorConditionOp>
{
    static constexpr EnumEntry entries[] = {{"If", 0},   {"IfNot", 1},  {"Greater", 2},
                                            {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}};
};
template <>
struct EnumTraits<AnimatorDriveProperty>
{
    // ApplyPose takes the enumerator's value modulo 3 as the axis, so each group has to start at a
    // multiple of 3 and run X, Y, Z: RotationY is 4, which gives axis 1.
    static constexpr EnumEntry entries[] = {{"PositionX", 0}, {"PositionY", 1}, {"PositionZ", 2},
                                            {"RotationX", 3}, {"RotationY", 4}, {"RotationZ", 5},
                                            {"ScaleX", 6},    {"ScaleY", 7}};
};
template <>
struct EnumTraits<Easing>
{
    static constexpr EnumEntry entries[] = {{"Linear", 0},    {"InQuad", 1},    {"OutQuad", 2},
                                            {"InOutQuad", 3}, {"OutCubic", 4},  {"InOutSine", 5},
                                            {"OutBack", 6},   {"OutElastic", 7}};
};

namespace {

// Shared by all Animators. While it is null, Enter looks for a SpriteRenderer on the target
// instead.
AnimatorSpriteSink g_spriteSink = nullptr;

// ============================================================================
// Reading the scene file
// ============================================================================

// Calls read(key, value) for each key of an object, failing on keys not in allowed.
template <class Fn>
void ReadObject(const Json& j, LoadContext& ctx, std::string_view what,
                std::initializer_list<std::string_view> allowed, Fn read)
{
    if (!j.is_object()) ctx.Fail(what, j);
    for (const auto& [key, value] : j.items()) {
        LoadContext::Scope at(ctx, key);
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            std::string names;
            for (auto a : allowed)
                names += (names.empty() ? "" : ", ") + std::string(a);
            ctx.Fail(fmt::format("unknown key '{}' (expected {})", key, names));
        }
        read(key, value);
    }
}

// The default's JSON type depends on "type", and the keys may come in either order, so the default
// is only remembered during the loop and decoded after it. The pointer refers into j, which
// outlives the loop.
void ReadParameter(const Json& j, AnimatorParameter& p, LoadContext& ctx)
{
    const Json* defaultValue = nullptr;
    bool named = false;
    ReadObject(j, ctx, "a parameter {\"name\", \"type\", \"default\"}", {"name", "type", "default"},
               [&](const std::string& key, const Json& value) {
                   if (key == "name") {
                       FieldCodec<std::string>::Read(value, p.name, ctx);
                       named = true;
                   } else if (key == "type") {
                       FieldCodec<AnimatorParameterType>::Read(value, p.type, ctx);
                   } else {
                       defaultValue = &value;
                   }
               });
    // An empty name is refused like a missing one.
    if (!named || p.name.empty()) ctx.Fail("a parameter with a \"name\"", j);
    if (!defaultValue) return;
    LoadContext::Scope at(ctx, "default");
    switch (p.type) {
        case AnimatorParameterType::Float:
            FieldCodec<float>::Read(*defaultValue, p.floatValue, ctx);
            break;
        case AnimatorParameterType::Int:
            FieldCodec<int>::Read(*defaultValue, p.intValue, ctx);
            break;
        case AnimatorParameterType::Bool:
        // A trigger keeps its state in boolValue, as a bool does, so it may also start out set.
        case AnimatorParameterType::Trigger:
            FieldCodec<bool>::Read(*defaultValue, p.boolValue, ctx);
            break;
    }
}

// An "op" or "value" that is left out keeps the condition's initial one. Whether the parameter is
// declared isn't checked here; Holds answers false for an unknown name.
void ReadCondition(const Json& j, AnimatorCondition& c, LoadContext& ctx)
{
    ReadObject(j, ctx, "a condition {\"parameter\", \"op\", \"value\"}",
               {"parameter", "op", "value"}, [&](const std::string& key, const Json& value) {
                   if (key == "parameter")
                       FieldCodec<std::string>::Read(value, c.parameter, ctx);
                   else if (key == "op")
                       FieldCodec<AnimatorConditionOp>::Read(value, c.op, ctx);
                   else
                       FieldCodec<float>::Read(value, c.value, ctx);
               });
    if (c.parameter.empty()) ctx.Fail("a condition with a \"parameter\"", j);
}

void ReadPose(const Json& j, AnimatorPose& pose, LoadContext& ctx)
{
    ReadObject(j, ctx, "a pose {\"position\", \"scale\", \"rotation\", \"sprite\"}",
               {"position", "scale", "rotation", "sprite"},
               [&](const std::string& key, const Json& value) {
                   if (key == "position") {
                       FieldCodec<Vec3>::Read(value, pose.position, ctx);
                   } else if (key == "scale") {
                       // A single number scales all three axes: 0.5 gives (0.5, 0.5, 0.5).
                       if (value.is_number()) {  // uniform
                           float s = 1;
                           FieldCodec<float>::Read(value, s, ctx);
                           pose.scale = Vec3(s);
                       } else {
                           pose.scale = Vec3(1);
                           FieldCodec<Vec3>::Read(value, pose.scale, ctx);
                           // With two numbers z is put back to 1 whatever the vector reader left
                           // in it, so [2, 3] gives (2, 3, 1) and depth isn't flattened.
                           if (value.size() == 2) pose.scale.z = 1;
                       }
                   } else if (key == "rotation") {
                       if (value.is_number()) {  // about z, the 2D case
                           pose.rotation = Vec3(0);
                           FieldCodec<float>::Read(value, pose.rotation.z, ctx);
                       } else {
                           FieldCodec<Vec3>::Read(value, pose.rotation, ctx);
                       }
                   } else {
                       // Read with the template, as a renderer's sprite is, so the first time
                       // a copy takes this pose in play reads no file.
                       ReadSpriteName(value, pose.sprite, ctx);
                   }
               });
}

void ReadState(const Json& j, AnimatorState& s, LoadContext& ctx)
{
    ReadObject(j, ctx, "a state {\"name\", \"when\", \"pose\", ...}",
               {"name", "when", "from", "pose", "duration", "easing", "hold", "once"},
               [&](const std::string& key, const Json& value) {
                   if (key == "name") {
                       FieldCodec<std::string>::Read(value, s.name, ctx);
                   } else if (key == "when") {
                       if (!value.is_array()) ctx.Fail("a list of conditions", value);
                       // Sized once up front, then each condition is filled in place, so an index
                       // in the JSON is the same index in the vector.
                       s.when.resize(value.size());
                       for (size_t i = 0; i < value.size(); ++i) {
                           LoadContext::Scope item(ctx, i);
                           ReadCondition(value[i], s.when[i], ctx);
                       }
                   } else if (key == "from") {
                       FieldCodec<std::vector<std::string>>::Read(value, s.from, ctx);
                   } else if (key == "pose") {
                       ReadPose(value, s.pose, ctx);
                   } else if (key == "duration") {
                       FieldCodec<float>::Read(value, s.duration, ctx);
                       // Zero is allowed and means no blend: Advance then shows the full pose at
                       // once.
                       if (s.duration < 0) ctx.Fail("a duration of 0 or more", value);
                   } else if (key == "easing") {
                       FieldCodec<Easing>::Read(value, s.easing, ctx);
                   } else if (key == "hold") {
                       FieldCodec<float>::Read(value, s.hold, ctx);
                   } else {
                       FieldCodec<bool>::Read(value, s.once, ctx);
                   }
               });
}

void ReadDrive(const Json& j, AnimatorDrive& d, LoadContext& ctx)
{
    ReadObject(j, ctx, "a drive {\"parameter\", \"property\", \"factor\", ...}",
               {"parameter", "property", "factor", "offset", "min", "max", "smoothing"},
               [&](const std::string& key, const Json& value) {
                   if (key == "parameter")
                       FieldCodec<std::string>::Read(value, d.parameter, ctx);
                   else if (key == "property")
                       FieldCodec<AnimatorDriveProperty>::Read(value, d.property, ctx);
                   else if (key == "factor")
                       FieldCodec<float>::Read(value, d.factor, ctx);
                   else if (key == "offset")
                       FieldCodec<float>::Read(value, d.offset, ctx);
                   else if (key == "min")
                       FieldCodec<float>::Read(value, d.min, ctx);
                   else if (key == "max")
                       FieldCodec<float>::Read(value, d.max, ctx);
                   else
                       FieldCodec<float>::Read(value, d.smoothing, ctx);
               });
    if (d.parameter.empty()) ctx.Fail("a drive with a \"parameter\"", j);
    // Checked after all keys are read, so a lone "min" is compared with the max the drive starts
    // with. ApplyPose passes both to std::clamp, whose behaviour is undefined when the low bound
    // is above the high one.
    if (d.min > d.max) ctx.Fail("a drive whose min is not above its max", j);
}

template <class T, class ReadOne>
void ReadList(const Json& j, std::vector<T>& out, LoadContext& ctx, ReadOne readOne)
{
    if (!j.is_array()) ctx.Fail("a list", j);
    // Cleared before resizing so that every element starts from its initial values; resizing alone
    // would let entries from an earlier read show through wherever a key is left out.
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope item(ctx, i);
        readOne(j[i], out[i], ctx);
    }
}

// ============================================================================
// Writing it back (what the readers above take)
// ============================================================================

template <class V>
Json Value(const V& v)
{
    return FieldCodec<V>::Write(v, WriteContext{});
}

// The "default" written is the value the parameter holds now, in the field its type uses, not the
// one Awake kept in defaults_.
Json WriteParameter(const AnimatorParameter& p)
{
    Json j = {{"name", p.name}, {"type", Value(p.type)}};
    switch (p.type) {
        case AnimatorParameterType::Float:
            j["default"] = Value(p.floatValue);
            break;
        case AnimatorParameterType::Int:
            j["default"] = p.intValue;
            break;
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
            j["default"] = p.boolValue;
            break;
    }
    return j;
}

Json WriteState(const AnimatorState& s)
{
    // Made an array explicitly: a plain Json with nothing pushed would stay null, and ReadState
    // refuses a "when" that isn't an array.
    Json when = Json::array();
    for (const AnimatorCondition& c : s.when)
        when.push_back(
            {{"parameter", c.parameter}, {"op", Value(c.op)}, {"value", Value(c.value)}});
    const Json pose = {{"position", Value(s.pose.position)},
                       {"scale", Value(s.pose.scale)},
                       {"rotation", Value(s.pose.rotation)},
                       {"sprite", s.pose.sprite}};
    return {{"name", s.name},
            {"when", when},
            {"from", Value(s.from)},
            {"pose", pose},
            {"duration", Value(s.duration)},
            {"easing", Value(s.easing)},
            {"hold", Value(s.hold)},
            {"once", s.once}};
}

Json WriteDrive(const AnimatorDrive& d)
{
    return {{"parameter", d.parameter},
            {"property", Value(d.property)},
            {"factor", Value(d.factor)},
            {"offset", Value(d.offset)},
            {"min", Value(d.min)},
            {"max", Value(d.max)},
            {"smoothing", Value(d.smoothing)}};
}

template <class T, class WriteOne>
Json WriteList(const std::vector<T>& items, WriteOne writeOne)
{
    // Starts as an array so that an empty list is written as [] and not as null, which ReadList
    // would refuse.
    Json out = Json::array();
    for (const T& item : items)
        out.push_back(writeOne(item));
    return out;
}

// Blends each component in a straight line. Rotation is blended as angles, not as a quaternion, so
// going from 0 to a full turn really spins round. With easings that overshoot, t can pass 1 and
// the pose goes beyond b for a moment. The sprite isn't blended; Enter switches it.
AnimatorPose Blend(const AnimatorPose& a, const AnimatorPose& b, float t)
{
    AnimatorPose p;
    p.position = a.position + (b.position - a.position) * t;
    p.scale = a.scale + (b.scale - a.scale) * t;
    p.rotation = a.rotation + (b.rotation - a.rotation) * t;
    return p;
}

}  // namespace

void SetAnimatorSpriteSink(AnimatorSpriteSink sink)
{
    g_spriteSink = sink;
}

void RegisterAnimator(ComponentRegistry& registry)
{
    registry.Add<Animator>();
}

// Maps progress to a blend factor. Input is clamped to 0..1, so a state that has run past its
// duration stays at its end pose, but the result may leave that range: OutBack and OutElastic go
// above 1 on the way.
float Ease(Easing easing, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kPi = 3.14159265f;
    switch (easing) {
        case Easing::Linear:
            return t;
        case Easing::InQuad:
            return t * t;
        case Easing::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Easing::InOutQuad:
            // Two parabolas that meet at the middle: both give 0.5 at t = 0.5, and t = 0.25 gives
            // 0.125.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Easing::OutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Easing::InOutSine:
            return 0.5f - 0.5f * std::cos(kPi * t);
        case Easing::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1;
            const float u = t - 1;
            // Starts at 0, as 1 - 2.70158 + 1.70158, climbs to about 1.1 near t = 0.58 and settles
            // back to 1.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Easing::OutElastic:
            // The ends are returned exactly. At t = 1 the formula still has a remainder of 2^-10
            // times 0.5, so the pose would rest at about 1.0005 of the way.
            if (t <= 0 || t >= 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
    }
    return t;
}

void Animator::Describe(Fields<Animator>& f)
{
    f.Add("target", &Animator::target);
    f.Custom(
        "parameters",
        [](Animator& a, const Json& j, LoadContext& ctx) {
            ReadList(j, a.parameters, ctx, ReadParameter);
            // Compares each parameter with those before it, so the failure is placed at the later
            // of the two. Lookups stop at the first match by name, so a second one could never be
            // reached.
            for (size_t i = 0; i < a.parameters.size(); ++i)
                for (size_t k = 0; k < i; ++k)
                    if (a.parameters[k].name == a.parameters[i].name) {
                        LoadContext::Scope item(ctx, i);
                        ctx.Fail(
                            fmt::format("parameter '{}' is declared twice", a.parameters[i].name));
                    }
        },
        [](const Animator& a) { return WriteList(a.parameters, WriteParameter); });
    f.Custom(
        "states",
        [](Animator& a, const Json& j, LoadContext& ctx) { ReadList(j, a.states, ctx, ReadState); },
        [](const Animator& a) { return WriteList(a.states, WriteState); });
    f.Custom(
        "drives",
        [](Animator& a, const Json& j, LoadContext& ctx) { ReadList(j, a.drives, ctx, ReadDrive); },
        [](const Animator& a) { return WriteList(a.drives, WriteDrive); });
}

// ============================================================================
// Parameters
// ============================================================================

const AnimatorParameter* Animator::Find(std::string_view name) const
{
    for (const AnimatorParameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// A name found with another type gives null, just like a missing name. This is what makes the
// setters return false instead of writing a field the parameter's type doesn't read.
AnimatorParameter* Animator::Find(std::string_view name, AnimatorParameterType type)
{
    for (AnimatorParameter& p : parameters)
        if (p.name == name) return p.type == type ? &p : nullptr;
    return nullptr;
}

bool Animator::HasParameter(std::string_view name, AnimatorParameterType type) const
{
    const AnimatorParameter* p = Find(name);
    return p && p->type == type;
}

void Animator::AddParameter(std::string_view name, AnimatorParameterType type)
{
    for (AnimatorParameter& p : parameters)
        if (p.name == name) {
            // Declaring a name again changes its type and puts its values back to their initial
            // ones. The name is copied into the temporary before the assignment overwrites p.
            p = {p.name, type};
            return;
        }
    // Growing the vector can move the parameters, so pointers obtained from Find must not be kept
    // across this call.
    parameters.push_back({std::string(name), type});
}

// False when there is no bool of that name. A trigger doesn't count; it has its own setter.
bool Animator::SetBool(std::string_view name, bool value)
{
    AnimatorParameter* p = Find(name, AnimatorParameterType::Bool);
    if (!p) return false;
    p->boolValue = value;
    return true;
}

bool Animator::SetFloat(std::string_view name, float value)
{
    AnimatorParameter* p = Find(name, AnimatorParameterType::Float);
    if (!p) return false;
    p->floatValue = value;
    return true;
}

bool Animator::SetInteger(std::string_view name, int value)
{
    AnimatorParameter* p = Find(name, AnimatorParameterType::Int);
    if (!p) return false;
    p->intValue = value;
    return true;
}

// The trigger stays set across frames until a state with a condition on it is entered, or until
// ResetTrigger or Restart.
bool Animator::SetTrigger(std::string_view name)
{
    AnimatorParameter* p = Find(name, AnimatorParameterType::Trigger);
    if (!p) return false;
    p->boolValue = true;
    return true;
}

bool Animator::ResetTrigger(std::string_view name)
{
    AnimatorParameter* p = Find(name, AnimatorParameterType::Trigger);
    if (!p) return false;
    p->boolValue = false;
    return true;
}

// Also reads triggers. A missing parameter or one of a numeric type reads as false, which the
// caller can't tell from a real false.
bool Animator::GetBool(std::string_view name) const
{
    const AnimatorParameter* p = Find(name);
    return p &&
           (p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger) &&
           p->boolValue;
}

float Animator::GetFloat(std::string_view name) const
{
    const AnimatorParameter* p = Find(name);
    return p && p->type == AnimatorParameterType::Float ? p->floatValue : 0.0f;
}

int Animator::GetInteger(std::string_view name) const
{
    const AnimatorParameter* p = Find(name);
    return p && p->type == AnimatorParameterType::Int ? p->intValue : 0;
}

// A null animator counts as a missing parameter, so callers with an optional Animator need no
// check of their own.
bool SetBoolIfExists(Animator* animator, std::string_view name, bool value)
{
    return animator && animator->SetBool(name, value);
}

bool SetFloatIfExists(Animator* animator, std::string_view name, float value)
{
    return animator && animator->SetFloat(name, value);
}

bool SetIntegerIfExists(Animator* animator, std::string_view name, int value)
{
    return animator && animator->SetInteger(name, value);
}

bool SetTriggerIfExists(Animator* animator, std::string_view name)
{
    return animator && animator->SetTrigger(name);
}

// ============================================================================
// States and poses
// ============================================================================

const std::string& Animator::CurrentState() const
{
    // Static, so that the returned reference stays valid when no state has been entered. Otherwise
    // it refers into states and lasts only as long as that list is left unchanged.
    static const std::string kNone;
    return current_ >= 0 ? states[current_].name : kNone;
}

Transform* Animator::TargetTransform() const
{
    GameObject* o = targetObject_.Get();
    return o ? &o->transform() : nullptr;
}

void Animator::Awake()
{
    // Kept by index, in the order of parameters, and copied back by Restart.
    defaults_.clear();
    for (const AnimatorParameter& p : parameters)
        defaults_.push_back({p.floatValue, p.intValue, p.boolValue});
    GameObject* o = &gameObject();
    if (!target.empty()) {
        o = o->Find(target);
        if (!o) log::Warning("{}: Animator target '{}' not found", gameObject().Path(), target);
    }
    // Stored even when the target wasn't found. States and parameters then still run, while
    // TargetTransform gives null and no pose is written.
    targetObject_ = o;
    if (!o) return;
    restPosition_ = o->transform().LocalPosition();
    restScale_ = o->transform().LocalScale();
    restRotation_ = o->transform().LocalRotation();
}

void Animator::OnEnable()
{
    // Not done the first time: a restart would put the parameters back to their defaults and lose
    // values set between Awake and the first enable.
    if (enabledBefore_) Restart();
    enabledBefore_ = true;
}

// Returns parameters, state choice, drives and transform to where they were before any animation
// ran. The next Advance then chooses a state as if for the first time.
void Animator::Restart()
{
    if (defaults_.size() != parameters.size()) {
        // Parameters added since waking start at their type's zero value.
        defaults_.resize(parameters.size(), ParameterValue{0, 0, false});
    }
    for (size_t i = 0; i < parameters.size(); ++i) {
        parameters[i].floatValue = defaults_[i].floatValue;
        parameters[i].intValue = defaults_[i].intValue;
        parameters[i].boolValue = defaults_[i].boolValue;
    }
    current_ = -1;
    timeInState_ = 0;
    // Forgets which conditions held, so a once-state whose conditions already hold counts as newly
    // started and can play again.
    std::fill(held_.begin(), held_.end(), 0);
    for (AnimatorDrive& d : drives)
        d.current = 0;
    from_ = {};
    shown_ = {};
    Transform* t = TargetTransform();
    if (t) {
        // What the animation wrote goes back to rest; a change made since (the object was
        // placed anew) is the new resting pose.
        if (!wrote_ || t->LocalPosition() != wrotePosition_) restPosition_ = t->LocalPosition();
        // The comparison is exact, which works because ApplyPose reads these values back from the
        // transform after writing them.
        if (!wrote_ || t->LocalScale() != wroteScale_) restScale_ = t->LocalScale();
        if (!wrote_ || t->LocalRotation() != wroteRotation_) restRotation_ = t->LocalRotation();
        t->SetLocalPosition(restPosition_);
        t->SetLocalScale(restScale_);
        t->SetLocalRotation(restRotation_);
    }
    // The neutral pose, matching a transform that now stands exactly at rest.
    posePosition_ = Vec3(0);
    poseScale_ = Vec3(1);
    poseRotation_ = Vec3(0);
    wrote_ = false;
}

void Animator::LateUpdate()
{
    Advance(Time().deltaTime);
}

bool Animator::Holds(const AnimatorCondition& c) const
{
    const AnimatorParameter* p = Find(c.parameter);
    if (!p) return false;  // a condition on nothing never holds
    float v = 0;
    switch (p->type) {
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
            // On a bool or trigger If and IfNot ignore the condition's value. The other operators
            // compare 1 or 0 with it, so Greater with 0.5 holds when the parameter is true.
            if (c.op == AnimatorConditionOp::If) return p->boolValue;
            if (c.op == AnimatorConditionOp::IfNot) return !p->boolValue;
            v = p->boolValue ? 1.0f : 0.0f;
            break;
        case AnimatorParameterType::Float:
            v = p->floatValue;
            break;
        case AnimatorParameterType::Int:
            // Compared as floats, which are exact for whole numbers only up to 16777216 in size.
            v = static_cast<float>(p->intValue);
            break;
    }
    switch (c.op) {
        case AnimatorConditionOp::If:
            return v != 0;
        case AnimatorConditionOp::IfNot:
            return v == 0;
        case AnimatorConditionOp::Greater:
            return v > c.value;
        case AnimatorConditionOp::Less:
            return v < c.value;
        case AnimatorConditionOp::Equals:
            // Exact equality, so a computed float parameter may miss its value by a rounding
            // error; Greater and Less suit those better.
            return v == c.value;
        case AnimatorConditionOp::NotEqual:
            return v != c.value;
    }
    return false;
}

// Returns the index of the state to be in, or current_ when no other qualifies. Say a once-state
// with hold 0.3 waits on a trigger and is listed before a state without conditions. Setting the
// trigger picks the first; until 0.3 has passed nothing replaces it; then the second takes over,
// because entering the first cleared its trigger.
int Animator::ChooseState()
{
    if (held_.size() != states.size()) held_.assign(states.size(), 0);
    int chosen = current_;
    // While the current state holds, and once a state is chosen, the rest are only tracked.
    bool decided = current_ >= 0 && timeInState_ < states[current_].hold;
    // List order is priority: the first state that qualifies wins. The loop still visits the rest,
    // because held_ has to be brought up to date for all of them.
    for (int i = 0; i < static_cast<int>(states.size()); ++i) {
        const AnimatorState& s = states[i];
        // With no conditions this is true, so such a state works as a fallback at the end of the
        // list; placed earlier, it would shut out those after it.
        const bool holds =
            std::all_of(s.when.begin(), s.when.end(), [this](const auto& c) { return Holds(c); });
        // Has to be read before the next line overwrites it, or a once-state could never tell that
        // its conditions have just started to hold. A start that falls within another state's hold
        // is used up: the conditions must lapse and hold again before the once-state can play.
        const bool wasHeld = held_[i] != 0;
        held_[i] = holds;
        if (decided || !holds) continue;
        const bool isCurrent = i == current_;
        // A once-state plays when its conditions start to hold, for its hold time.
        if (s.once && (isCurrent || wasHeld)) continue;
        // "from" limits entry only, so the current state may stay whatever its own list says.
        // Before any state has been entered, one with a "from" list can't be chosen.
        if (!isCurrent && !s.from.empty() &&
            (current_ < 0 ||
             std::find(s.from.begin(), s.from.end(), states[current_].name) == s.from.end()))
            continue;
        chosen = i;
        decided = true;
    }
    return chosen;
}

// Called only when the state changes, so a state chosen again keeps its time and its blend.
void Animator::Enter(int index)
{
    current_ = index;
    timeInState_ = 0;
    // Blending starts from the pose on show, even halfway through another blend, so an
    // interruption causes no jump.
    from_ = shown_;
    const AnimatorState& s = states[index];
    // Entering spends the triggers this state's conditions name; parameters of other types are
    // left alone by the typed Find. It happens before the target check, so triggers are spent
    // without a target too.
    for (const AnimatorCondition& c : s.when)
        if (auto* p = Find(c.parameter, AnimatorParameterType::Trigger)) p->boolValue = false;
    GameObject* o = targetObject_.Get();
    // A pose without a sprite leaves the one on show in place.
    if (!o || s.pose.sprite.empty()) return;
    if (g_spriteSink) {
        g_spriteSink(*o, s.pose.sprite);
    } else if (auto* sprite = o->GetComponentInChildren<SpriteRenderer>(true)) {
        sprite->SetSprite(s.pose.sprite);
    }
}

void Animator::Advance(float dt)
{
    // With neither states nor drives the transform is never touched.
    if (states.empty() && drives.empty()) return;
    // Added before choosing, so the hold check sees this frame's time, and a state entered now
    // begins at exactly 0. With duration 0.2 and frames of 0.05 its progress goes 0, 0.25, 0.5 and
    // so on.
    timeInState_ += dt;
    if (!states.empty()) {
        const int next = ChooseState();
        if (next != current_) Enter(next);
    }
    if (current_ >= 0) {
        const AnimatorState& s = states[current_];
        const float t = s.duration > 0 ? timeInState_ / s.duration : 1.0f;
        const AnimatorPose blended = Blend(from_, s.pose, Ease(s.easing, t));
        shown_.position = blended.position;
        shown_.scale = blended.scale;
        shown_.rotation = blended.rotation;
    }
    // Runs without a current state as well, so an Animator with drives alone still moves its
    // target.
    ApplyPose(dt);
}

// Reads a parameter of any type as a number for the drives: true is 1, and an undeclared name is
// 0, which leaves a drive at its clamped offset.
float Animator::Value(std::string_view name) const
{
    const AnimatorParameter* p = Find(name);
    if (!p) return 0;
    switch (p->type) {
        case AnimatorParameterType::Float:
            return p->floatValue;
        case AnimatorParameterType::Int:
            return static_cast<float>(p->intValue);
        default:
            return p->boolValue ? 1.0f : 0.0f;
    }
}

void Animator::ApplyPose(float dt)
{
    // Drives are added to copies. If they went into shown_, Enter would carry them into from_ and
    // they would be counted twice during the next blend.
    Vec3 position = shown_.position, scale = shown_.scale, rotation = shown_.rotation;
    for (AnimatorDrive& d : drives) {
        // The offset is added before clamping: a value of 3 with factor 2, offset 1 and max 5
        // gives 7, held to 5.
        const float target = std::clamp(Value(d.parameter) * d.factor + d.offset, d.min, d.max);
        // The share of the remaining gap closed this frame. With smoothing and dt both 0.1 it is
        // about 0.63, and two frames of 0.05 end at the same place, so the motion doesn't depend
        // on the frame rate.
        const float follow = d.smoothing > 0 ? 1 - std::exp(-dt / d.smoothing) : 1.0f;
        d.current += (target - d.current) * follow;
        const int axis = static_cast<int>(d.property) % 3;
        switch (d.property) {
            case AnimatorDriveProperty::PositionX:
            case AnimatorDriveProperty::PositionY:
            case AnimatorDriveProperty::PositionZ:
                position[axis] += d.current;
                break;
            case AnimatorDriveProperty::RotationX:
            case AnimatorDriveProperty::RotationY:
            case AnimatorDriveProperty::RotationZ:
                rotation[axis] += d.current;
                break;
            case AnimatorDriveProperty::ScaleX:
            case AnimatorDriveProperty::ScaleY:
                scale[axis] += d.current;
                break;
        }
    }
    Transform* t = TargetTransform();
    if (!t) return;
    // A transform that differs from what was written last was changed by other code. Taking the
    // previous pose out of it gives the new rest: if the pose added 1 and the object was moved to
    // 5, rest becomes 4, and the same pose shows it at 5 again.
    if (wrote_) {
        if (t->LocalPosition() != wrotePosition_)
            restPosition_ = t->LocalPosition() - posePosition_;
        // Each axis is divided by the pose's scale. Where that was 0 the rest can't be recovered,
        // so the old one is kept.
        if (t->LocalScale() != wroteScale_)
            for (int i = 0; i < 3; ++i)
                if (poseScale_[i] != 0) restScale_[i] = t->LocalScale()[i] / poseScale_[i];
        // The rotation was written as rest times pose, so the inverse of the pose has to be
        // multiplied on the right to leave rest.
        if (t->LocalRotation() != wroteRotation_)
            restRotation_ = t->LocalRotation() * glm::inverse(EulerToQuat(poseRotation_));
    }
    // Kept as the amounts to take out next frame, drives included; they must match what is written
    // below.
    posePosition_ = position;
    poseScale_ = scale;
    poseRotation_ = rotation;
    t->SetLocalPosition(restPosition_ + position);
    t->SetLocalScale(restScale_ * scale);
    t->SetLocalRotation(restRotation_ * EulerToQuat(rotation));
    // Read back instead of reusing the computed values, because the next frame compares exactly:
    // if the transform stored something even slightly different, that would pass for a change by
    // other code and the rest would drift.
    wrotePosition_ = t->LocalPosition();
    wroteScale_ = t->LocalScale();
    wroteRotation_ = t->LocalRotation();
    wrote_ = true;
}

}  // namespace nr
