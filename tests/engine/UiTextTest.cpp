// Rich-text labels: the markup parser's runs and plain text over a table of cases (nesting,
// unknown and malformed tags, unclosed and stray tags), colour forms, and the Text component's
// setters.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "tests/engine/UiTestSupport.h"

namespace {

using engine::RichTextResult;
using engine::TextRun;

// An expected run: its text, bold, italic, colour as hex (empty for none), size (0 for none).
struct WantRun {
    // The defaults let a table row write plain text as {"a "} and add only the styles it needs.
    // The constructor must stay implicit for those brace lists to convert.
    WantRun(const char* t, bool b = false, bool i = false, const char* c = "", float s = 0.0f)
        : text(t), bold(b), italic(i), color(c), size(s) {}
    std::string text;
    bool bold;
    bool italic;
    std::string color;
    float size;
};

struct ParseCase {
    const char* name;
    const char* source;
    const char* plain;
    std::vector<WantRun> runs;
};

// Adds 0.5 before the cut to int, so a channel stored as slightly less than 165 / 255 still prints
// as a5. Alpha is left out of the comparison.
std::string Hex(const glm::vec4& c) {
    char buf[16];
    std::snprintf(buf, sizeof(buf), "#%02x%02x%02x", static_cast<int>(c.r * 255.0f + 0.5f), static_cast<int>(c.g * 255.0f + 0.5f),
                  static_cast<int>(c.b * 255.0f + 0.5f));
    return buf;
}

class RichTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RichTextParse, YieldsPlainTextAndRuns) {
    const ParseCase& c = GetParam();
    RichTextResult out;
    engine::RichText::Parse(c.source, out);
    EXPECT_EQ(out.plain, c.plain);
    // Stops the test on a mismatch, because the loop indexes the parsed runs by the expected
    // count.
    ASSERT_EQ(out.runs.size(), c.runs.size());
    // Running end of the runs seen so far. Each run has to start exactly there, so the runs follow
    // one another in the plain text without gaps or overlaps.
    uint32_t at = 0;
    for (size_t i = 0; i < c.runs.size(); ++i) {
        const TextRun& r = out.runs[i];
        const WantRun& want = c.runs[i];
        EXPECT_EQ(r.start, at) << "run " << i;
        EXPECT_EQ(out.plain.substr(r.start, r.length), want.text) << "run " << i;
        EXPECT_EQ(r.bold, want.bold) << "run " << i;
        EXPECT_EQ(r.italic, want.italic) << "run " << i;
        EXPECT_EQ(r.hasColor, !want.color.empty()) << "run " << i;
        // The colour is compared only when the run carries one, and the size below is handled the
        // same way.
        if (r.hasColor) {
            EXPECT_EQ(Hex(r.color), want.color) << "run " << i;
        }
        EXPECT_EQ(r.hasSize, want.size > 0.0f) << "run " << i;
        if (r.hasSize) {
            EXPECT_FLOAT_EQ(r.size, want.size) << "run " << i;
        }
        at += r.length;
    }
}

// A tag that cannot be used stays in the text as typed, and so does its closing tag, since nothing
// was opened: "<color=#12>x</color>" is a single plain run. A closing tag ends only its own kind.
// In "<b>x<i>y</b>z</i>" the italic opened inside the bold outlives it, so the runs are bold, bold
// italic and italic.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextParse,
    ::testing::Values(
        ParseCase{"plain", "Day 3", "Day 3", {{"Day 3"}}},
        ParseCase{"empty", "", "", {}},
        ParseCase{"bold word", "a <b>big</b> day", "a big day", {{"a "}, {"big", true}, {" day"}}},
        ParseCase{"hex colour", "<color=#ff0000>30</color>/90", "30/90", {{"30", false, false, "#ff0000"}, {"/90"}}},
        ParseCase{"named colour", "<color=orange>Survived!</color>", "Survived!", {{"Survived!", false, false, "#ffa500"}}},
        ParseCase{"quoted value", "<color=\"#00ff00\">ok</color>", "ok", {{"ok", false, false, "#00ff00"}}},
        ParseCase{"size", "x<size=40>BIG</size>", "xBIG", {{"x"}, {"BIG", false, false, "", 40.0f}}},
        ParseCase{"nested", "<b>1<i>2<color=red>3</color></i></b>4", "1234",
                  {{"1", true}, {"2", true, true}, {"3", true, true, "#ff0000"}, {"4"}}},
        ParseCase{"inner colour wins", "<color=red>a<color=blue>b</color>c</color>", "abc",
                  {{"a", false, false, "#ff0000"}, {"b", false, false, "#0000ff"}, {"c", false, false, "#ff0000"}}},
        ParseCase{"tag names ignore case", "<B>x</b><COLOR=Red>y</Color>", "xy", {{"x", true}, {"y", false, false, "#ff0000"}}},
        ParseCase{"unknown tag kept", "<foo>bar</foo>", "<foo>bar</foo>", {{"<foo>bar</foo>"}}},
        ParseCase{"unknown tag inside bold", "<b>a<u>b</b>", "a<u>b", {{"a<u>b", true}}},
        ParseCase{"unclosed tag runs to the end", "<b>bold <i>both", "bold both", {{"bold ", true}, {"both", true, true}}},
        ParseCase{"stray closing kept", "a</b>c", "a</b>c", {{"a</b>c"}}},
        ParseCase{"closing out of order", "<b>x<i>y</b>z</i>", "xyz", {{"x", true}, {"y", true, true}, {"z", false, true}}},
        ParseCase{"bad colour kept", "<color=#12>x</color>", "<color=#12>x</color>", {{"<color=#12>x</color>"}}},
        ParseCase{"colour without value kept", "<color>x", "<color>x", {{"<color>x"}}},
        ParseCase{"bad size kept", "<size=big>x</size>", "<size=big>x</size>", {{"<size=big>x</size>"}}},
        ParseCase{"bold with value kept", "<b=1>x", "<b=1>x", {{"<b=1>x"}}},
        ParseCase{"less-than in text", "a < b and c<d", "a < b and c<d", {{"a < b and c<d"}}},
        ParseCase{"no closing bracket", "<b>x <color=red", "x <color=red", {{"x <color=red", true}}},
        ParseCase{"empty tag", "<>x", "<>x", {{"<>x"}}},
        ParseCase{"angle before tag", "<<b>x</b>", "<x", {{"<"}, {"x", true}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) {
        // Turns a case name into one GoogleTest accepts, such as "less_than_in_text". Two names
        // that differ only in punctuation would clash.
        std::string s = info.param.name;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

struct ColorCase {
    const char* text;
    bool ok;
    glm::vec4 color;
};

class RichTextColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(RichTextColor, ParsesHexAndNames) {
    // Starts outside the valid range, so a channel the parser forgot to write, alpha included,
    // fails the comparison.
    glm::vec4 c(-1.0f);
    EXPECT_EQ(engine::RichText::ParseColor(GetParam().text, c), GetParam().ok) << GetParam().text;
    // For refused text only the return value is checked, and what the output holds then is left
    // open.
    if (!GetParam().ok) return;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], GetParam().color[i], 1e-3f) << GetParam().text << " " << i;
}

// Short forms double each digit: in #f80 the 8 becomes 88, which is 136, while 80 in #ff8000 is
// 128. Without alpha digits the colour is opaque. Five digits, a missing hash sign and unknown
// names are refused, and names match in either case.
INSTANTIATE_TEST_SUITE_P(Forms, RichTextColor,
                         ::testing::Values(ColorCase{"#ff8000", true, {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
                                           ColorCase{"#FF800080", true, {1.0f, 128.0f / 255.0f, 0.0f, 128.0f / 255.0f}},
                                           ColorCase{"#f80", true, {1.0f, 136.0f / 255.0f, 0.0f, 1.0f}},
                                           ColorCase{"#f808", true, {1.0f, 136.0f / 255.0f, 0.0f, 136.0f / 255.0f}},
                                           ColorCase{"white", true, {1.0f, 1.0f, 1.0f, 1.0f}},
                                           ColorCase{"Grey", true, {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f}},
                                           ColorCase{"#ggg", false, glm::vec4(0.0f)}, ColorCase{"#12345", false, glm::vec4(0.0f)},
                                           ColorCase{"chartreuse", false, glm::vec4(0.0f)}, ColorCase{"", false, glm::vec4(0.0f)},
                                           ColorCase{"ff0000", false, glm::vec4(0.0f)}));

// ---------------------------------------------------------------------------------------------
// The Text component

class UiText : public enginetest::UiFixture {
protected:
    UiText() : text(engine::UiTree::Create<engine::Text>(world, "Label", &Root())) {}
    engine::Text* text;
};

TEST_F(UiText, SettingTheTextParsesIt) {
    EXPECT_NE(text->Get<engine::UiRect>(), nullptr);  // a label brings its rect
    text->SetText("<b>30</b>/90");
    EXPECT_EQ(text->GetText(), "<b>30</b>/90");
    EXPECT_EQ(text->PlainText(), "30/90");
    // Has to hold before the first run is read below.
    ASSERT_EQ(text->Runs().size(), 2u);
    EXPECT_TRUE(text->Runs()[0].bold);

    // A number replaces the whole source, so the bold run from the earlier markup must not linger.
    text->SetInt(-1250);
    EXPECT_EQ(text->GetText(), "-1250");
    EXPECT_EQ(text->PlainText(), "-1250");
    text->SetText("");
    EXPECT_EQ(text->PlainText(), "");
    // Empty text gives no runs at all, not a single run of length zero.
    EXPECT_TRUE(text->Runs().empty());
}

TEST_F(UiText, RichTextOffShowsTheMarkup) {
    text->SetText("<color=red>Defeat</color>");
    // Switching the mode parses the stored source again without another SetText. The source is
    // kept as typed, so switching back brings the colour back too.
    text->SetRichText(false);
    EXPECT_EQ(text->PlainText(), "<color=red>Defeat</color>");
    ASSERT_EQ(text->Runs().size(), 1u);
    EXPECT_FALSE(text->Runs()[0].hasColor);
    text->SetRichText(true);
    EXPECT_EQ(text->PlainText(), "Defeat");
    EXPECT_TRUE(text->Runs()[0].hasColor);
}

// Labels may change their text often, so parsing refills the run list in place. Both strings give
// three runs, so the second fits the storage of the first, and an unchanged data pointer shows
// that no new buffer was taken.
TEST_F(UiText, ReparsingReusesTheRunsStorage) {
    text->SetText("<b>a</b><i>b</i><color=red>c</color>");
    const TextRun* before = text->Runs().data();
    text->SetText("<i>x</i><b>y</b>z");
    EXPECT_EQ(text->Runs().data(), before);
    EXPECT_EQ(text->PlainText(), "xyz");
}

TEST_F(UiText, FindAndSetThroughPaths) {
    engine::UiRect* panel = engine::UiTree::CreateRect(world, "Panel", &Root());
    engine::UiRect* row = engine::UiTree::CreateRect(world, "Row", &panel->GetEntity());
    engine::Text* score = engine::UiTree::Create<engine::Text>(world, "Score", &row->GetEntity());
    panel->GetEntity().Activate(false);  // hidden screens are still reachable

    EXPECT_EQ(engine::UiTree::Find(Root(), "Panel/Row/Score"), &score->GetEntity());
    // A single name is searched for at any depth, while a path with several parts has to begin at
    // a direct child of the root.
    EXPECT_EQ(engine::UiTree::Find(Root(), "Score"), &score->GetEntity());
    // Empty parts are skipped, so leading, doubled and trailing slashes make no difference.
    EXPECT_EQ(engine::UiTree::Find(Root(), "/Panel//Row/"), &row->GetEntity());
    EXPECT_EQ(engine::UiTree::Find(Root(), "Row/Score"), nullptr);  // paths start at direct children
    EXPECT_EQ(engine::UiTree::Find(Root(), "Panel/Nope"), nullptr);
    EXPECT_EQ(engine::UiTree::Find(Root(), ""), nullptr);
    EXPECT_EQ(engine::UiTree::FindComponent<engine::Text>(Root(), "Panel/Row/Score"), score);
    // The entity exists but carries no Text, which gives null just as a missing path does.
    EXPECT_EQ(engine::UiTree::FindComponent<engine::Text>(Root(), "Panel/Row"), nullptr);

    EXPECT_TRUE(engine::UiTree::SetText(Root(), "Panel/Row/Score", "1200"));
    EXPECT_EQ(score->GetText(), "1200");
    // The result tells whether a text was set, so a path to an entity without a Text counts as a
    // failure.
    EXPECT_FALSE(engine::UiTree::SetText(Root(), "Panel/Row", "x"));
    // The panel is still inactive here, so the lookup has to find it in that state to be able to
    // show it.
    EXPECT_TRUE(engine::UiTree::Activate(Root(), "Panel", true));
    EXPECT_TRUE(panel->GetEntity().IsActive());
    EXPECT_FALSE(engine::UiTree::Activate(Root(), "Missing", true));
}

}  // namespace
