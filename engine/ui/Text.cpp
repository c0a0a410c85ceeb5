// Label text: parse on change only.
#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace engine {

// Rebuilds the plain text and its runs when the string or the markup switch really changes, so
// readers get them without parsing.
void Text::SetText(std::string_view text) {
    if (text == m_text) return;
    m_text.assign(text.data(), text.size());
    Reparse();
}

void Text::SetInt(long long value) {
    char buf[32];
    // A 64-bit number takes at most 20 characters with its sign, so end.size stays within buf.
    const auto end = fmt::format_to_n(buf, sizeof(buf), "{}", value);
    SetText(std::string_view(buf, end.size));
}

void Text::SetRichText(bool on) {
    if (on == m_richText) return;
    m_richText = on;
    Reparse();
}

void Text::Reparse() {
    if (m_richText) {
        RichText::Parse(m_text, m_parsed);
        return;
    }
    m_parsed.plain.assign(m_text);
    m_parsed.runs.clear();
    // An empty string gets no run at all.
    if (!m_text.empty()) {
        TextRun run;
        run.length = static_cast<uint32_t>(m_text.size());
        m_parsed.runs.push_back(run);
    }
}

}  // namespace engine
