#pragma once
// The rich-text tags of UI texts: <size=N>...</size>, <color=name|#rrggbb|#rrggbbaa>...</color>
// and <b>...</b>, nested. A tag that is unknown, has a bad value or has no partner (in proper
// nesting) is not a tag: it is shown as the plain text it is.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace sl {

struct TextRun {
    std::string text;
    float size = 14;
    Color color;
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};

class RichText {
public:
    /// Splits `text` into runs of one style; with `rich` false the whole text is one run.
    /// Neighbouring characters of the same style share a run; empty runs are dropped.
    static std::vector<TextRun> parse(std::string_view text, float size, Color color, bool bold,
                                      bool rich = true);
    /// The characters a reader sees (tags removed).
    static std::string stripTags(std::string_view text);
    /// A colour name (red, orange, ...) or "#rrggbb" / "#rrggbbaa"; false if neither.
    static bool parseColor(std::string_view text, Color& out);
};

}  // namespace sl
