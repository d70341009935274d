/*
 * Lookups over the registered component types, kept in a map sorted by name, so both name lists
 * come out in alphabetical order. Lookups return pointers into the registry's own storage, or null
 * when nothing matches.
 */
#include "engine/io/registry.h"

namespace nr {

const FieldInfo* ComponentType::Field(std::string_view field) const
{
    // Base fields come first, so a base's field wins over a later one of the same name.
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

std::vector<std::string> ComponentType::FieldNames() const
{
    std::vector<std::string> out;
    for (const FieldInfo& f : fields)
        out.push_back(f.name);
    return out;
}

ComponentRegistry& ComponentRegistry::Global()
{
    // Built on first call, so registration works however early it runs.
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const
{
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

std::string ComponentRegistry::Names() const
{
    std::string out;
    for (const auto& [name, type] : types_)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

std::vector<std::string> ComponentRegistry::NameList() const
{
    std::vector<std::string> out;
    for (const auto& [name, type] : types_)
        out.push_back(name);
    return out;
}

}  // namespace nr
