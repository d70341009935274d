#include "engine/ui/input_prompt.h"

#include <cctype>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"

namespace nr {

void InputPrompt::OnEnable()
{
    if (Text* label = GetComponent<Text>()) label->text = Wording();
}

// A button without a key (or an unclosed brace) leaves the touch text: better a tap than a
// blank in the middle of the sentence.
std::string InputPrompt::Wording() const
{
    const Input* input = Input::GetOrNull();
    if (!input || input->TouchFirst() || Keys.empty()) return Touch;
    std::string out;
    out.reserve(Keys.size() + 16);
    for (size_t at = 0; at < Keys.size();) {
        const size_t open = Keys.find('{', at);
        if (open == std::string::npos) {
            out.append(Keys, at);
            break;
        }
        const size_t close = Keys.find('}', open);
        if (close == std::string::npos) return Touch;
        out.append(Keys, at, open - at);
        std::string key = input->KeyName(std::string_view(Keys).substr(open + 1, close - open - 1));
        if (key.empty()) return Touch;
        if (UpperCaseKeys)
            for (char& c : key)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out += key;
        at = close + 1;
    }
    return out;
}

}  // namespace nr
