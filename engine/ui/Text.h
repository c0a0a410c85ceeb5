// A label: a string drawn in its rect with a font size, alignment and colour, optionally with
// rich-text markup (see RichText.h). The markup is parsed when the string changes, so drawing
// reads ready runs; setting the same string again does nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

class Text : public Graphic {
public:
    enum class Alignment {
        UpperLeft, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight,
    };
    enum class FontStyle { Normal, Bold, Italic, BoldItalic };

    struct Settings {
        // The font's name in the game's UI configuration (the drawer resolves it).
        std::string font;
        int fontSize = 14;
        Alignment alignment = Alignment::UpperLeft;
        FontStyle fontStyle = FontStyle::Normal;
        bool operator==(const Settings&) const = default;
    };

    Text() = default;
    // The settings of both levels, and the string and rich-text switch (behind setters that
    // parse the markup) with their parsed runs.
    Text(const Text& o) = default;

    Settings settings;
    bool SameSettings(const Component& other) const override {
        return Graphic::SameSettings(other) && SettingsMatch(*this, other);
    }

    const std::string& GetText() const { return m_text; }
    void SetText(std::string_view text);
    // The number in decimal, without allocating.
    void SetInt(long long value);

    // Off: the string is shown as it is, tags and all.
    bool RichTextEnabled() const { return m_richText; }
    void SetRichText(bool on);

    // The text without markup, and its styled runs (one plain run when rich text is off).
    const std::string& PlainText() const { return m_parsed.plain; }
    const std::vector<TextRun>& Runs() const { return m_parsed.runs; }

private:
    void Reparse();

    std::string m_text;
    bool m_richText = true;
    RichTextResult m_parsed;
};

}  // namespace engine
