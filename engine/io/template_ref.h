#pragma once
// A reference to a template file under assets/templates/, by path without extension
// ("characters/Jumper", "GUI/GUIHeartFull").

#include <string>

namespace nr {

struct TemplateRef
{
    std::string path;
    bool IsEmpty() const { return path.empty(); }
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

}  // namespace nr
