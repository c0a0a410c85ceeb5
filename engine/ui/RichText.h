// Rich-text markup of UI labels: <color=#rrggbb> (also #rrggbbaa, #rgb and colour names),
// <size=N>, <b> and <i>, each closed by its </tag>. Parse turns a marked-up string into the
// plain text and a list of styled runs over it.
//
// Rules, kept simple and forgiving:
//   - tag names are matched without regard to case; values may be quoted
//   - anything that is not a well-formed known tag ("<foo>", "<size=big>", "a < b") stays text
//   - a closing tag ends the most recent open tag of its kind, even with others opened after
//     it; a closing tag with none of its kind open stays text
//   - tags left open apply to the end of the string
// Parsing reuses the result's storage, so re-parsing a label of similar length allocates
// nothing.
#pragma once

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextRun {
    uint32_t start = 0;   // into the plain text, in bytes
    uint32_t length = 0;  // bytes
    bool bold = false;
    bool italic = false;
    bool hasColor = false;
    glm::vec4 color{1.0f};  // when hasColor; otherwise the label's colour applies
    bool hasSize = false;
    float size = 0.0f;  // when hasSize; otherwise the label's font size applies
};

struct RichTextResult {
    std::string plain;
    std::vector<TextRun> runs;
};

namespace RichText {

// Tags nested deeper than this are kept as text.
constexpr int kMaxDepth = 32;

void Parse(std::string_view source, RichTextResult& out);
// The colour of a name ("red", "orange", ...) or hex form ("#ff8000", "#ff800080", "#f80").
bool ParseColor(std::string_view text, glm::vec4& out);

}  // namespace RichText

}  // namespace engine
