/*
 * Splits marked-up text into styled runs in one pass from left to right. Parse collects characters
 * into a current run and hands whatever stands between angle brackets to applyTag, which changes a
 * Style or refuses; an accepted tag closes the run and starts the next in the new style. Strip
 * joins the runs of that same pass, so it drops exactly the tags that Parse accepts.
 */
#include "engine/ui/RichText.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace Halvorn::engine {

namespace {

struct NamedColor {
    std::string_view name;
    Color32 rgba;
};

// Names are matched exactly, in lower case. The array size has to equal the number of entries: a
// larger one would leave entries with an empty name, and an empty colour value would then match.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"aqua", {0, 255, 255, 255}},        {"black", {0, 0, 0, 255}},
    {"blue", {0, 0, 255, 255}},          {"brown", {165, 42, 42, 255}},
    {"cyan", {0, 255, 255, 255}},        {"darkblue", {0, 0, 160, 255}},
    {"fuchsia", {255, 0, 255, 255}},     {"green", {0, 128, 0, 255}},
    {"grey", {128, 128, 128, 255}},      {"gray", {128, 128, 128, 255}},
    {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},
    {"magenta", {255, 0, 255, 255}},     {"maroon", {128, 0, 0, 255}},
    {"navy", {0, 0, 128, 255}},          {"olive", {128, 128, 0, 255}},
    {"orange", {255, 165, 0, 255}},      {"purple", {128, 0, 128, 255}},
    {"red", {255, 0, 0, 255}},           {"silver", {192, 192, 192, 255}},
    {"teal", {0, 128, 128, 255}},        {"white", {255, 255, 255, 255}},
    {"yellow", {255, 255, 0, 255}},
}};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only a complete pair is removed. The size check stops a lone quote from counting as both its own
// opening and closing one.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

bool parseSize(std::string_view value, float& size) {
    value = unquote(value);
    float v = 0.0f;
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, v);
    // The whole value must be used up, so 12px is refused. from_chars also reads inf and nan,
    // hence the test for a finite number.
    if (ec != std::errc() || ptr != end || !std::isfinite(v) || v <= 0.0f) return false;
    size = v;
    return true;
}

enum class TagKind { Bold, Italic, Color, Size };

// The style in force: stacks so that a closing tag restores the enclosing value.
struct Style {
    // Depths rather than flags: after two opening bold tags and one closing tag the text is still
    // bold.
    int bold = 0;
    int italic = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;

    void applyTo(RichTextRun& run) const {
        run.bold = bold > 0;
        run.italic = italic > 0;
        run.color = colors.empty() ? std::nullopt : std::optional<Color>(colors.back());
        run.size = sizes.empty() ? std::nullopt : std::optional<float>(sizes.back());
    }
};

// Applies the tag between '<' and '>' to the style; false when it is not markup.
bool applyTag(std::string_view tag, Style& style) {
    // Tags are compared exactly, so a capital B or an added space makes it ordinary text.
    if (tag == "b") return ++style.bold, true;
    if (tag == "i") return ++style.italic, true;
    if (tag == "/b") return style.bold > 0 ? (--style.bold, true) : false;
    if (tag == "/i") return style.italic > 0 ? (--style.italic, true) : false;
    // Each kind has its own stack or count, so tags closed in crossed order are accepted as well;
    // a closing tag undoes the latest open one of its kind.
    if (tag == "/color") {
        if (style.colors.empty()) return false;
        style.colors.pop_back();
        return true;
    }
    if (tag == "/size") {
        if (style.sizes.empty()) return false;
        style.sizes.pop_back();
        return true;
    }
    if (tag.starts_with("color=")) {
        Color c;
        if (!RichText::ParseColor(tag.substr(6), c)) return false;
        style.colors.push_back(c);
        return true;
    }
    if (tag.starts_with("size=")) {
        float s = 0.0f;
        if (!parseSize(tag.substr(5), s)) return false;
        style.sizes.push_back(s);
        return true;
    }
    return false;
}

}  // namespace

bool RichText::ParseColor(std::string_view value, Color& color) {
    value = unquote(value);
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Alpha starts at 255 for the six-digit form. #FF8000 gives 255, 8 * 16 + 0 = 128, 0 and
        // 255.
        std::array<uint8_t, 4> bytes{0, 0, 0, 255};
        // The length check above admits only even lengths, which keeps i + 1 within the digits.
        for (size_t i = 0; i < hex.size(); i += 2) {
            const int hi = hexDigit(hex[i]);
            const int lo = hexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return false;
            bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        color = Color::FromColor32({bytes[0], bytes[1], bytes[2], bytes[3]});
        return true;
    }
    for (const NamedColor& n : kNamedColors) {
        if (n.name == value) {
            color = Color::FromColor32(n.rgba);
            return true;
        }
    }
    return false;
}

std::vector<RichTextRun> RichText::Parse(std::string_view text) {
    std::vector<RichTextRun> runs;
    Style style;
    RichTextRun current;
    style.applyTo(current);
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                Style next = style;
                if (applyTag(text.substr(i + 1, close - i - 1), next)) {
                    // The text so far belongs to the old style, so it is pushed before the new one
                    // is applied. With no text yet, the run is just restyled, and tags in a row
                    // produce no empty runs. Neighbouring runs of equal style are not merged.
                    if (!current.text.empty()) {
                        runs.push_back(std::move(current));
                        current = RichTextRun{};
                    }
                    style = std::move(next);
                    style.applyTo(current);
                    i = close + 1;
                    continue;
                }
            }
        }
        // After a refused tag only the bracket itself is copied, so a real tag further on is still
        // found: in "1 < 2 <b>x" the first bracket stays and the bold tag works. Copying single
        // bytes keeps UTF-8 intact, as its multi-byte characters never contain either bracket.
        current.text.push_back(text[i]);
        ++i;
    }
    if (!current.text.empty()) runs.push_back(std::move(current));
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    for (const RichTextRun& run : Parse(text)) out += run.text;
    return out;
}

}  // namespace Halvorn::engine
