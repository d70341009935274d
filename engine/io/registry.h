#pragma once
// The component registry: every component type that scene files may name, with its fields.
// Each folder registers its own types once at start-up (see the Register... functions).

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/fields.h"

namespace nr {

struct ComponentType
{
    std::string name;
    std::unique_ptr<Component> (*create)() = nullptr;
    std::vector<FieldInfo> fields;

    const FieldInfo* Field(std::string_view field) const;
    std::vector<std::string> FieldNames() const;
};

class ComponentRegistry
{
public:
    static ComponentRegistry& Global();

    // The type's fields are its bases' fields, Component down, then its own: each Describe
    // lists only the fields its class declares.
    template <class T>
    void Add()
    {
        static_assert(IsComponentType<T>, "declare the type with NR_COMPONENT(Type, Base)");
        ComponentType type;
        type.name = std::string(T::kTypeName);
        type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        DescribeLine<T>(type.fields);
        types_[type.name] = std::move(type);
    }

    const ComponentType* Find(std::string_view name) const;
    std::string Names() const;  // for "expected one of" messages
    std::vector<std::string> NameList() const;
    // Every type by name, for the schema and reference of the files.
    const std::map<std::string, ComponentType, std::less<>>& Types() const { return types_; }

private:
    template <class T>
    static void DescribeLine(std::vector<FieldInfo>& out)
    {
        if constexpr (!std::is_same_v<T, Component>) {
            DescribeLine<typename T::ComponentBase>(out);
            if constexpr (requires(Fields<T> & f) { T::Describe(f); }) {
                Fields<T> fields(out);
                T::Describe(fields);
            }
        }
    }

    std::map<std::string, ComponentType, std::less<>> types_;
};

}  // namespace nr
