/*
 * Turns marked-up text into runs of one style in three steps: tokenize cuts the string into text
 * and tag tokens, match pairs the tags, and RichText::parse walks the tokens with a stack of
 * styles. Tokens only view the caller's characters, so that text must stay alive until parse
 * returns; the finished runs own copies. A tag that fails at any step keeps its source characters
 * and is appended like ordinary text.
 */
#include "engine/ui/RichText.h"

#include <cstdlib>
#include <optional>

namespace sl {

namespace {

enum class TagKind { Size, Color, Bold };

// Text tokens use only source. Of the tags, size and color are filled in just for an opening tag
// of that kind.
struct Token {
    bool isTag = false;
    TagKind kind = TagKind::Size;
    bool closing = false;
    bool matched = false;
    float size = 0;
    Color color;
    std::string_view source;  // the characters it was read from
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view unquote(std::string_view v) {
    // The size test keeps a lone quote character from counting as both its own start and its own
    // end.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Reads the tag at text[pos] == '<'; nothing when it is not a valid tag.
std::optional<Token> readTag(std::string_view text, size_t pos) {
    // The first '>' ends the tag, even inside quotes. In "a < b <b>x</b>" the first '<' yields the
    // body " b <b", which is refused, and the scan then finds the real <b>.
    size_t end = text.find('>', pos);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view body = text.substr(pos + 1, end - pos - 1);
    Token t;
    t.isTag = true;
    t.source = text.substr(pos, end - pos + 1);
    if (!body.empty() && body[0] == '/') {
        t.closing = true;
        body.remove_prefix(1);
        if (body == "size") t.kind = TagKind::Size;
        else if (body == "color") t.kind = TagKind::Color;
        else if (body == "b") t.kind = TagKind::Bold;
        else return std::nullopt;
        return t;
    }
    if (body == "b") {
        t.kind = TagKind::Bold;
        return t;
    }
    size_t eq = body.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view name = body.substr(0, eq), value = unquote(body.substr(eq + 1));
    if (name == "size") {
        // strtof needs a terminated string, which a view into the middle of the text is not.
        std::string v(value);
        char* stop = nullptr;
        float s = std::strtof(v.c_str(), &stop);
        // The stop check refuses trailing characters such as "20px". Writing !(s > 0) also refuses
        // NaN, which s <= 0 would let through.
        if (v.empty() || *stop != 0 || !(s > 0) || s > 1000) return std::nullopt;
        t.kind = TagKind::Size;
        t.size = s;
        return t;
    }
    if (name == "color") {
        t.kind = TagKind::Color;
        if (!RichText::parseColor(value, t.color)) return std::nullopt;
        return t;
    }
    return std::nullopt;
}

std::vector<Token> tokenize(std::string_view text) {
    std::vector<Token> tokens;
    size_t textStart = 0;
    // textStart moves only past accepted tags, so a refused '<' stays inside the surrounding text
    // token.
    auto flushText = [&](size_t upTo) {
        if (upTo > textStart) tokens.push_back({false, TagKind::Size, false, false, 0, {}, text.substr(textStart, upTo - textStart)});
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        if (auto tag = readTag(text, i)) {
            flushText(i);
            tokens.push_back(*tag);
            // The loop's ++i adds the last step: for "<b>hi", i goes to 2, textStart to 3, and the
            // scan goes on at 3.
            i += tag->source.size() - 1;
            textStart = i + 1;
        }
    }
    flushText(text.size());
    return tokens;
}

// Pairs opening and closing tags with a stack; whatever stays unpaired is plain text.
void match(std::vector<Token>& tokens) {
    // Indices of opening tags still waiting for a partner. A closing tag is compared with the
    // innermost one only, so in "<b><size=20>x</b>" the open size blocks the pair and all three
    // tags become text. Matched tags therefore always nest properly.
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (!t.isTag) continue;
        if (!t.closing) {
            open.push_back(i);
        } else if (!open.empty() && tokens[open.back()].kind == t.kind) {
            tokens[open.back()].matched = true;
            t.matched = true;
            open.pop_back();
        }
    }
}

struct NamedColor {
    const char* name;
    uint32_t rgb;
};
constexpr NamedColor kColors[] = {
    {"aqua", 0x00ffff},  {"black", 0x000000},     {"blue", 0x0000ff},   {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},  {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"green", 0x008000},
    {"grey", 0x808080},  {"gray", 0x808080},      {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},  {"navy", 0x000080},   {"olive", 0x808000},
    {"orange", 0xffa500}, {"purple", 0x800080},   {"red", 0xff0000},    {"silver", 0xc0c0c0},
    {"teal", 0x008080},  {"white", 0xffffff},     {"yellow", 0xffff00},
};

}  // namespace

// Writes out only on success. Names are compared exactly, in lower case.
bool RichText::parseColor(std::string_view text, Color& out) {
    if (!text.empty() && text[0] == '#') {
        std::string_view hex = text.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < hex.size(); i += 2) {
            int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return false;
            // Each pair of digits fills one channel: "80" is 8 * 16 + 0 = 128, about 0.502. With
            // six digits alpha keeps its preset 1.
            c[i / 2] = float(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    for (const NamedColor& n : kColors)
        if (text == n.name) {
            out = {float((n.rgb >> 16) & 0xff) / 255.0f, float((n.rgb >> 8) & 0xff) / 255.0f,
                   float(n.rgb & 0xff) / 255.0f, 1};
            return true;
        }
    return false;
}

std::vector<TextRun> RichText::parse(std::string_view text, float size, Color color, bool bold,
                                     bool rich) {
    std::vector<TextRun> runs;
    // Merging here rejoins text split by tags that changed nothing: "a<b></b>b" gives the single
    // run "ab".
    auto append = [&](std::string_view s, const TextRun& style) {
        if (s.empty()) return;
        if (!runs.empty() && runs.back().size == style.size && runs.back().color == style.color &&
            runs.back().bold == style.bold) {
            runs.back().text += s;
            return;
        }
        TextRun r = style;
        r.text = std::string(s);
        runs.push_back(std::move(r));
    };
    TextRun base{"", size, color, bold};
    if (!rich) {
        append(text, base);
        return runs;
    }
    std::vector<Token> tokens = tokenize(text);
    match(tokens);
    std::vector<TextRun> styles{base};
    for (const Token& t : tokens) {
        if (!t.isTag || !t.matched) {
            append(t.source, styles.back());
        } else if (t.closing) {
            // Cannot remove the base style, because match marks a closing tag only together with
            // an earlier opening one.
            styles.pop_back();
        } else {
            // Starting from the enclosing style lets a nested tag change its own property and
            // inherit the others.
            TextRun s = styles.back();
            if (t.kind == TagKind::Size) s.size = t.size;
            if (t.kind == TagKind::Color) s.color = t.color;
            if (t.kind == TagKind::Bold) s.bold = true;
            styles.push_back(s);
        }
    }
    return runs;
}

std::string RichText::stripTags(std::string_view text) {
    std::string out;
    // The style values are arbitrary, as only the text of the runs is used.
    for (const TextRun& r : parse(text, 1, {}, false)) out += r.text;
    return out;
}

}  // namespace sl
