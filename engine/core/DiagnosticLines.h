// Lines of text that game code adds to the desktop's diagnostics overlay (F3), one per key:
// the overlay shows them under the frame times. Setting a line is cheap and headless runs
// never read them, so a component may write its read-out whenever it changes.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class DiagnosticLines : public WorldModule {
public:
    explicit DiagnosticLines(World&) {}

    // Replaces the line under `key`, or adds it after the others.
    void Set(std::string_view key, std::string_view text);
    void Remove(std::string_view key);
    int Count() const { return static_cast<int>(m_lines.size()); }
    // Every line in the order its key was first set, joined with newlines.
    const std::string& Text() const;

private:
    std::vector<std::pair<std::string, std::string>> m_lines;
    mutable std::string m_text;
    mutable bool m_dirty = false;
};

}  // namespace engine
