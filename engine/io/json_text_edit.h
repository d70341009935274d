#pragma once
// Changes to JSON text that leave the rest of it as it was: one value replaced, one member or
// list item added (laid out like its neighbours) or taken out. A designer's file keeps its
// order, spacing and line breaks everywhere but at the change.
//
//   std::string text = ReadFile(...);
//   SetMember(text, {"objects", "3", "components", "0"}, "InitialSpeed", 9.5);

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace nr {

// The keys and list indexes from the top of the text down to a value.
using JsonPath = std::vector<std::string>;

// The text of the value at path, or false when the text does not hold one there.
bool FindJsonValue(std::string_view text, const JsonPath& path, size_t& begin, size_t& end);

// Sets key of the object at path: its value is replaced in place, or the member is added after
// the last one, laid out like it. False when there is no object at path.
bool SetMember(std::string& text, const JsonPath& objectPath, std::string_view key,
               const nlohmann::json& value);
// Takes the member key out of the object at path, with its comma. False when it is not there.
bool RemoveMember(std::string& text, const JsonPath& objectPath, std::string_view key);
// Adds value after the last item of the list at path, laid out like it.
bool AppendItem(std::string& text, const JsonPath& listPath, const nlohmann::json& value);
// Takes item index out of the list at path, with its comma.
bool RemoveItem(std::string& text, const JsonPath& listPath, size_t index);

}  // namespace nr
