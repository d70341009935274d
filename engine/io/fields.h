#pragma once
// Field reflection: each component type lists its fields once, with member pointers, and the
// loader reads them from JSON by name. Field names in files are the field names in the code.
//
//   static void Describe(Fields<LevelManager>& f)
//   {
//       f.Add("InitialSpeed", &LevelManager::InitialSpeed);
//       f.Add("DeathBounds", &LevelManager::DeathBounds);
//   }
//
// Supported: bool, integers, floats, std::string, Vec2/3/4, Quat (Euler degrees), Color, Box,
// LayerMask, enums with EnumTraits, std::vector of any of these, Ref<GameObject>, Ref<T> of a
// component type, TemplateRef.

#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/io/field_schema.h"
#include "engine/io/load_context.h"
#include "engine/io/strings.h"
#include "engine/io/template_ref.h"

namespace nr {

using Json = nlohmann::json;

// ---- Enums: specialise with the names and values, e.g.
//   template <> struct EnumTraits<Controls> {
//       static constexpr EnumEntry entries[] = {{"SingleButton", 0}, {"LeftRight", 1}};
//   };
struct EnumEntry
{
    const char* name;
    int value;
};
template <class E>
struct EnumTraits;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires
{
    EnumTraits<E>::entries;
};

// ---- Codecs: read one JSON value into a field, and write a field back as a file holds it

// What a written value is relative to: references to objects below root are written as
// "./path" from it (so a saved template keeps pointing into itself), others by scene path.
struct WriteContext
{
    const GameObject* root = nullptr;
};

template <class V>
struct FieldCodec;

template <>
struct FieldCodec<bool>
{
    static void Read(const Json& j, bool& v, LoadContext& ctx);
    static Json Write(const bool& v, const WriteContext& ctx);
};
template <>
struct FieldCodec<int>
{
    static void Read(const Json& j, int& v, LoadContext& ctx);
    static Json Write(const int& v, const WriteContext& ctx);
};
template <>
struct FieldCodec<uint32_t>
{
    static void Read(const Json& j, uint32_t& v, LoadContext& ctx);
    static Json Write(const uint32_t& v, const WriteContext& ctx);
};
template <>
struct FieldCodec<float>
{
    static void Read(const Json& j, float& v, LoadContext& ctx);
    static Json Write(const float& v, const WriteContext& ctx);
};
template <>
struct FieldCodec<double>
{
    static void Read(const Json& j, double& v, LoadContext& ctx);
    static Json Write(const double& v, const WriteContext& ctx);
};
template <>
struct FieldCodec<std::string>
{
    static void Read(const Json& j, std::string& v, LoadContext& ctx);
    static Json Write(const std::string& v, const WriteContext& ctx);
};
template <>
struct FieldCodec<Vec2>
{
    static void Read(const Json& j, Vec2& v, LoadContext& ctx);
    static Json Write(const Vec2& v, const WriteContext& ctx);
};
template <>
struct FieldCodec<Vec3>
{
    static void Read(const Json& j, Vec3& v, LoadContext& ctx);
    static Json Write(const Vec3& v, const WriteContext& ctx);
};
template <>
struct FieldCodec<Vec4>
{
    static void Read(const Json& j, Vec4& v, LoadContext& ctx);
    static Json Write(const Vec4& v, const WriteContext& ctx);
};
template <>
struct FieldCodec<Quat>
{
    static void Read(const Json& j, Quat& v, LoadContext& ctx);
    static Json Write(const Quat& v, const WriteContext& ctx);
};
template <>
struct FieldCodec<Color>
{
    static void Read(const Json& j, Color& v, LoadContext& ctx);
    static Json Write(const Color& v, const WriteContext& ctx);
};
template <>
struct FieldCodec<Box>
{
    static void Read(const Json& j, Box& v, LoadContext& ctx);
    static Json Write(const Box& v, const WriteContext& ctx);
};
template <>
struct FieldCodec<LayerMask>
{
    static void Read(const Json& j, LayerMask& v, LoadContext& ctx);
    static Json Write(const LayerMask& v, const WriteContext& ctx);
};
template <>
struct FieldCodec<TemplateRef>
{
    static void Read(const Json& j, TemplateRef& v, LoadContext& ctx);
    static Json Write(const TemplateRef& v, const WriteContext& ctx);
};

int ReadEnum(const Json& j, const EnumEntry* entries, size_t count, LoadContext& ctx);
// The value's name, or its number when no entry has it.
Json WriteEnum(int value, const EnumEntry* entries, size_t count);
// A reference as the loader reads it: {"ref": path} (see WriteContext), null when empty.
Json WriteReference(const GameObject* target, const WriteContext& ctx);

template <NamedEnum E>
struct FieldCodec<E>
{
    static void Read(const Json& j, E& v, LoadContext& ctx)
    {
        constexpr auto& entries = EnumTraits<E>::entries;
        v = static_cast<E>(ReadEnum(j, entries, std::size(entries), ctx));
    }
    static Json Write(const E& v, const WriteContext&)
    {
        constexpr auto& entries = EnumTraits<E>::entries;
        return WriteEnum(static_cast<int>(v), entries, std::size(entries));
    }
};

template <class V>
struct FieldCodec<std::vector<V>>
{
    static void Read(const Json& j, std::vector<V>& v, LoadContext& ctx)
    {
        if (!j.is_array()) ctx.Fail("a list", j);
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope at(ctx, i);
            FieldCodec<V>::Read(j[i], v[i], ctx);
        }
    }
    static Json Write(const std::vector<V>& v, const WriteContext& ctx)
    {
        Json out = Json::array();
        for (const V& item : v)
            out.push_back(FieldCodec<V>::Write(item, ctx));
        return out;
    }
};

// References resolve once the whole scene or template exists; the slot is written then.
template <class T>
struct FieldCodec<Ref<T>>
{
    static void Read(const Json& j, Ref<T>& v, LoadContext& ctx)
    {
        v.Reset();
        if (j.is_null()) return;
        Ref<T>* slot = &v;
        ctx.DeferReference(j, [slot](GameObject& target, LoadContext& c) -> bool {
            if constexpr (std::is_same_v<T, GameObject>) {
                *slot = &target;
                return true;
            } else {
                T* component = target.GetComponent<T>();
                if (!component) return c.ReferenceFailed(target, T::kTypeName);
                *slot = component;
                return true;
            }
        });
    }
    static Json Write(const Ref<T>& v, const WriteContext& ctx)
    {
        const T* target = v.Get();
        if constexpr (std::is_same_v<T, GameObject>)
            return WriteReference(target, ctx);
        else
            return WriteReference(target ? &target->gameObject() : nullptr, ctx);
    }
};

// ---- Ranges

// Every number a file gives a float field (or a vector's, colour's or box's parts) lies within
// +-kMaxFieldNumber unless its field says otherwise: far past what any level needs, and short of
// where a value (1e38, and inf once a float cannot hold it) breaks the arithmetic that reads it.
inline constexpr double kMaxFieldNumber = 1e9;

// The numbers a field takes, both ends included; for a vector or list field, each of its numbers.
struct FieldRange
{
    double minimum;
    double maximum;
};

// Fails the load unless every number in j (j itself, or the numbers of a list, nested) lies in
// range; other values are left to the field's own reader.
void CheckFieldRange(const Json& j, const FieldRange& range, LoadContext& ctx);

// ---- Schemas of the kinds that take another kind

template <NamedEnum E>
struct FieldSchema<E>
{
    // The names, or their numbers.
    static Json Of()
    {
        Json values = Json::array();
        for (const EnumEntry& e : EnumTraits<E>::entries)
            values.push_back(e.name);
        for (const EnumEntry& e : EnumTraits<E>::entries)
            values.push_back(e.value);
        return {{"enum", std::move(values)}};
    }
};

template <class V>
concept HasFieldSchema = requires
{
    FieldSchema<V>::Of();
};

template <class V>
struct FieldSchema<std::vector<V>>
{
    static Json Of()
    {
        if constexpr (HasFieldSchema<V>)
            return {{"type", "array"}, {"items", FieldSchema<V>::Of()}};
        else
            return {{"type", "array"}};
    }
};

template <class T>
struct FieldSchema<Ref<T>>
{
    static Json Of() { return SchemaRef("reference"); }
};

// ---- Field lists

struct FieldInfo
{
    std::string name;
    std::function<void(Component&, const Json&, LoadContext&)> read;
    // The field as a file holds it. Empty for a field that is only read: an older spelling that
    // sets another field, which is the one written.
    std::function<Json(const Component&, const WriteContext&)> write;
    // The names an enum field takes (for a picker); empty for other kinds.
    const EnumEntry* choices = nullptr;
    size_t choiceCount = 0;
    // The numbers the field takes, when its description gives them; null for the bounds of
    // its type alone.
    std::optional<FieldRange> range;
    // What a file may hold for the field, as JSON Schema; null: anything the reading takes.
    Json (*schema)() = nullptr;
};

template <class T>
class Fields
{
public:
    explicit Fields(std::vector<FieldInfo>& out) : out_(out) {}

    // The member may belong to a base class of T.
    template <class V, class C>
    requires std::is_base_of_v<C, T> Fields& Add(std::string_view name, V C::*member)
    {
        FieldInfo info{std::string(name),
                       [member](Component& c, const Json& j, LoadContext& ctx) {
                           FieldCodec<V>::Read(j, static_cast<T&>(c).*member, ctx);
                       },
                       [member](const Component& c, const WriteContext& ctx) {
                           return FieldCodec<V>::Write(static_cast<const T&>(c).*member, ctx);
                       },
                       nullptr,
                       0,
                       std::nullopt};
        if constexpr (NamedEnum<V>) {
            info.choices = EnumTraits<V>::entries;
            info.choiceCount = std::size(EnumTraits<V>::entries);
        }
        if constexpr (HasFieldSchema<V>) info.schema = &FieldSchema<V>::Of;
        out_.push_back(std::move(info));
        return *this;
    }

    // The same, for a number (or numbers) that must lie in range: a value outside fails the
    // load naming the field and the range.
    template <class V, class C>
    requires std::is_base_of_v<C, T> Fields& Add(std::string_view name, V C::*member,
                                                 FieldRange range)
    {
        Add(name, member);
        FieldInfo& info = out_.back();
        info.range = range;
        info.read = [member, range](Component& c, const Json& j, LoadContext& ctx) {
            CheckFieldRange(j, range, ctx);
            FieldCodec<V>::Read(j, static_cast<T&>(c).*member, ctx);
        };
        return *this;
    }

    // A field whose reading needs code (several members, a conversion): read(T&, json, ctx)
    // and write(const T&) -> json, which gives back what read takes.
    template <class Read, class Write>
    Fields& Custom(std::string_view name, Read read, Write write)
    {
        out_.push_back({std::string(name),
                        [read](Component& c, const Json& j, LoadContext& ctx) {
                            read(static_cast<T&>(c), j, ctx);
                        },
                        [write](const Component& c, const WriteContext&) -> Json {
                            return write(static_cast<const T&>(c));
                        },
                        nullptr, 0, std::nullopt});
        return *this;
    }

    // A text the player reads: the file names a key of the string tables (its text in the
    // current language is taken) or, in a modder's file, the text itself.
    template <class C>
    requires std::is_base_of_v<C, T> Fields& AddShownText(std::string_view name,
                                                          std::string C::*member)
    {
        return Custom(
            name,
            [member](T& t, const Json& j, LoadContext& ctx) { ReadShownText(j, t.*member, ctx); },
            [member](const T& t) { return Json(t.*member); });
    }

    // A second spelling of a field, read only: what it sets is written under the other name.
    template <class Read>
    Fields& Alias(std::string_view name, Read read)
    {
        FieldInfo info;
        info.name = std::string(name);
        info.read = [read](Component& c, const Json& j, LoadContext& ctx) {
            read(static_cast<T&>(c), j, ctx);
        };
        out_.push_back(std::move(info));
        return *this;
    }

    // What a file may hold for the field just added (a custom one), as JSON Schema.
    Fields& Schema(Json (*of)())
    {
        if (!out_.empty()) out_.back().schema = of;
        return *this;
    }

private:
    std::vector<FieldInfo>& out_;
};

}  // namespace nr
