// The rich-text markup parser: a small tag stack over the source, runs merged while the style
// stays the same.
#include "engine/ui/RichText.h"

#include <cstddef>

namespace engine {

namespace {

// Turns marked-up text into plain text plus styled byte ranges in one pass from left to right.
// Parser::Run cuts the source at each '<' and offers what lies up to the next '>' to TryTag, which
// either changes the stack of open tags or refuses, in which case the '<' is output as text. Emit
// appends text under the style that CurrentStyle works out from the stack at that moment. Parse
// and ParseColor are the entry points; the rest is private to this source.
enum class TagKind { Bold, Italic, Color, Size, None };

// One entry of the parser's stack. color has meaning only for a Color tag and size only for a Size
// tag.
struct OpenTag {
    TagKind kind = TagKind::None;
    glm::vec4 color{1.0f};
    float size = 0.0f;
};

// Folds ASCII letters only, whatever the locale; other bytes, those of UTF-8 sequences included,
// pass unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

TagKind KindOf(std::string_view name) {
    if (EqualsNoCase(name, "b")) return TagKind::Bold;
    if (EqualsNoCase(name, "i")) return TagKind::Italic;
    if (EqualsNoCase(name, "color")) return TagKind::Color;
    if (EqualsNoCase(name, "size")) return TagKind::Size;
    return TagKind::None;
}

std::string_view Unquote(std::string_view v) {
    // Only a matching pair is removed. A lone quote or a mixed pair stays in the value, which then
    // fails to parse and leaves the tag as text.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // A digit is never negative, so callers can test for < 0.
    return -1;
}

// A plain positive decimal number ("24", "12.5"); no signs, exponents or units.
bool ParseSize(std::string_view v, float& out) {
    if (v.empty()) return false;
    double value = 0.0;
    double scale = 0.0;  // 0 before the point, then 0.1, 0.01 ...
    bool digits = false;
    // For "12.5" the value goes 1, 12, then the point sets scale to 0.1 and the 5 adds 0.5.
    for (char c : v) {
        if (c == '.') {
            // A scale that is already set means a second point, as in "1.2.3".
            if (scale != 0.0) return false;
            scale = 0.1;
            continue;
        }
        if (c < '0' || c > '9') return false;
        digits = true;
        if (scale == 0.0) {
            value = value * 10.0 + (c - '0');
        } else {
            value += (c - '0') * scale;
            scale *= 0.1;
        }
    }
    // The digits flag refuses a lone "."; zero and sizes above 10000 are refused too. out is
    // written only on success.
    if (!digits || value <= 0.0 || value > 10000.0) return false;
    out = static_cast<float>(value);
    return true;
}

struct NamedColor {
    const char* name;
    uint32_t rgb;
};

// Each value is 0xRRGGBB. Names are compared without regard to case, in table order.
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffff},   {"black", 0x000000},  {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},   {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000},
    {"grey", 0x808080},   {"gray", 0x808080},   {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"navy", 0x000080},     {"olive", 0x808000},
    {"orange", 0xffa500}, {"purple", 0x800080}, {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"teal", 0x008080},   {"white", 0xffffff},  {"yellow", 0xffff00},
};

// Works for a single parse: it writes straight into the caller's result, which must outlive it,
// and starts with an empty tag stack.
class Parser {
public:
    explicit Parser(RichTextResult& out) : m_out(out) {}

    void Run(std::string_view src) {
        m_out.plain.clear();
        m_out.runs.clear();
        size_t i = 0;
        while (i < src.size()) {
            if (src[i] == '<') {
                const size_t close = src.find('>', i + 1);
                // The body runs to the first '>', even across another '<'. In "a < b <b>x</b>" the
                // first try is " b <b", which is no tag; the scan then goes on after that '<' and
                // finds the real <b>.
                if (close != std::string_view::npos && TryTag(src.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
                Emit(src.substr(i, 1));  // a '<' that opens no tag is text; look on after it
                ++i;
                continue;
            }
            size_t next = src.find('<', i);
            if (next == std::string_view::npos) next = src.size();
            Emit(src.substr(i, next - i));
            i = next;
        }
    }

private:
    bool TryTag(std::string_view body) {
        if (body.empty()) return false;
        if (body[0] == '/') {
            const TagKind kind = KindOf(body.substr(1));
            if (kind == TagKind::None) return false;
            // Searches from the innermost tag outwards and closes the gap, so later tags stay open
            // in their order: after <b><i></b> the italic tag moves down to slot 0.
            for (int k = m_depth - 1; k >= 0; --k)
                if (m_stack[k].kind == kind) {
                    for (int j = k; j + 1 < m_depth; ++j) m_stack[j] = m_stack[j + 1];
                    --m_depth;
                    return true;
                }
            return false;
        }
        const size_t eq = body.find('=');
        // Without a '=' eq is npos, and substr then takes the whole body as the name.
        const std::string_view name = body.substr(0, eq);
        const TagKind kind = KindOf(name);
        // The depth test also keeps the push below within m_stack.
        if (kind == TagKind::None || m_depth >= RichText::kMaxDepth) return false;
        OpenTag tag;
        tag.kind = kind;
        if (kind == TagKind::Bold || kind == TagKind::Italic) {
            // Bold and italic take no value and the other two need one, so "<b=1>" and "<color>"
            // both stay text.
            if (eq != std::string_view::npos) return false;
        } else {
            if (eq == std::string_view::npos) return false;
            const std::string_view value = Unquote(body.substr(eq + 1));
            if (kind == TagKind::Color && !RichText::ParseColor(value, tag.color)) return false;
            if (kind == TagKind::Size && !ParseSize(value, tag.size)) return false;
        }
        // Pushed only once the value has parsed, so a refused tag leaves the stack as it was.
        m_stack[m_depth++] = tag;
        return true;
    }

    TextRun CurrentStyle() const {
        TextRun s;
        // Goes from the outermost tag to the innermost, so the inner one wins. In
        // <size=20><size=30> the size is 30, and it is 20 again once the inner tag closes, as
        // nothing is remembered between calls.
        for (int k = 0; k < m_depth; ++k) {
            const OpenTag& t = m_stack[k];
            if (t.kind == TagKind::Bold) s.bold = true;
            if (t.kind == TagKind::Italic) s.italic = true;
            if (t.kind == TagKind::Color) {
                s.hasColor = true;
                s.color = t.color;
            }
            if (t.kind == TagKind::Size) {
                s.hasSize = true;
                s.size = t.size;
            }
        }
        return s;
    }

    static bool SameStyle(const TextRun& a, const TextRun& b) {
        // Colour and size are compared only when set, since otherwise the label's own apply.
        return a.bold == b.bold && a.italic == b.italic && a.hasColor == b.hasColor &&
               (!a.hasColor || a.color == b.color) && a.hasSize == b.hasSize && (!a.hasSize || a.size == b.size);
    }

    void Emit(std::string_view text) {
        if (text.empty()) return;
        TextRun style = CurrentStyle();
        const uint32_t start = static_cast<uint32_t>(m_out.plain.size());
        m_out.plain.append(text.data(), text.size());
        if (!m_out.runs.empty()) {
            TextRun& last = m_out.runs.back();
            // Joins text that was cut without a change of style: "x<b></b>y" gives one run of 2
            // bytes, as nothing was output while bold was open. It also rejoins the pieces around
            // a '<' that stayed text.
            if (last.start + last.length == start && SameStyle(last, style)) {
                last.length += static_cast<uint32_t>(text.size());
                return;
            }
        }
        style.start = start;
        style.length = static_cast<uint32_t>(text.size());
        m_out.runs.push_back(style);
    }

    RichTextResult& m_out;
    OpenTag m_stack[RichText::kMaxDepth];
    int m_depth = 0;
};

}  // namespace

bool RichText::ParseColor(std::string_view text, glm::vec4& out) {
    if (text.empty()) return false;
    if (text[0] == '#') {
        const std::string_view hex = text.substr(1);
        int d[8];
        // Must come before the loop, as it keeps the index within d's 8 entries.
        if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
        for (size_t i = 0; i < hex.size(); ++i)
            if ((d[i] = HexDigit(hex[i])) < 0) return false;
        // Alpha stays 1 when the form has no alpha digits.
        float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        if (hex.size() <= 4) {
            // Times 17 doubles a digit, f to ff and 8 to 88: "#f80" gives 255, 136 and 0, each
            // then divided by 255.
            for (size_t i = 0; i < hex.size(); ++i) c[i] = static_cast<float>(d[i] * 17) / 255.0f;
        } else {
            for (size_t i = 0; i < hex.size() / 2; ++i) c[i] = static_cast<float>(d[2 * i] * 16 + d[2 * i + 1]) / 255.0f;
        }
        out = glm::vec4(c[0], c[1], c[2], c[3]);
        return true;
    }
    for (const NamedColor& n : kNamedColors)
        if (EqualsNoCase(text, n.name)) {
            out = glm::vec4(static_cast<float>((n.rgb >> 16) & 0xff) / 255.0f, static_cast<float>((n.rgb >> 8) & 0xff) / 255.0f,
                            static_cast<float>(n.rgb & 0xff) / 255.0f, 1.0f);
            return true;
        }
    return false;
}

void RichText::Parse(std::string_view source, RichTextResult& out) {
    Parser p(out);
    p.Run(source);
}

}  // namespace engine
