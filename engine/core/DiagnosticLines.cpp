// The diagnostics overlay's lines by key.
#include "engine/core/DiagnosticLines.h"

#include <algorithm>

namespace engine {

// Keeps keyed lines in first-set order and joins them into a cached string that Text rebuilds only
// after Set or Remove has really changed something.
void DiagnosticLines::Set(std::string_view key, std::string_view text) {
    for (auto& [k, line] : m_lines) {
        if (k != key) continue;
        if (line != text) {
            line.assign(text);
            m_dirty = true;
        }
        return;
    }
    m_lines.emplace_back(std::string(key), std::string(text));
    m_dirty = true;
}

void DiagnosticLines::Remove(std::string_view key) {
    const auto it = std::find_if(m_lines.begin(), m_lines.end(), [key](const auto& l) { return l.first == key; });
    if (it == m_lines.end()) return;
    m_lines.erase(it);
    m_dirty = true;
}

// The returned reference is to the cache, so a later rebuild changes the text behind it; copy it
// to keep it.
const std::string& DiagnosticLines::Text() const {
    if (m_dirty) {
        m_text.clear();
        for (const auto& [key, line] : m_lines) {
            if (!m_text.empty()) m_text += '\n';
            m_text += line;
        }
        m_dirty = false;
    }
    return m_text;
}

}  // namespace engine
