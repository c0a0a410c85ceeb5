// The engine's JSON reader: a table of good and bad values per type (ranges included), absent
// optional and required fields, unknown keys, nested paths in the messages, the log, save-record
// integers, whole inputs that must never throw (1e400, integers beyond int), and the file helper.
#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "engine/data/JsonReader.h"
#include "engine/data/LoadResult.h"
#include "tests/support/TempDir.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::JsonReader;
using engine::LogCapture;
using engine::LogLevel;
using Json = JsonReader::Json;
using Need = JsonReader::Need;
using testing::ElementsAre;
using testing::StartsWith;

// What a read of field "f" did: whether it says it set its output, and the output afterwards
// as text (a bad value must leave the starting value there).
struct Read {
    // For the readers that return an index or a pointer, true stands for "not -1" or "not null".
    bool set;
    // Text lets one table hold results of every type. The readers that fill an output start it
    // from a recognisable value, such as "kept", 5 or 9, so an overwritten default shows up.
    std::string out;
};
using ReadField = Read (*)(JsonReader&, const Json&);

// Joins n floats with commas, so 1 and -2 become "1,-2". The pointer must lead to at least n
// floats in a row; the vector readers pass the address of x and rely on the other components
// following it.
std::string Floats(const float* v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + fmt::format("{}", v[i]);
    return s;
}

Read String(JsonReader& r, const Json& o) {
    std::string v = "kept";
    const bool set = r.String(o, "f", "", v);
    return {set, v};
}
Read NonEmpty(JsonReader& r, const Json& o) {
    std::string v = "kept";
    const bool set = r.NonEmptyString(o, "f", "", v);
    return {set, v};
}
// Starts at false, so the refused values 1 and "true" would show as "true" if they were converted
// instead of reported.
Read Bool(JsonReader& r, const Json& o) {
    bool v = false;
    const bool set = r.Bool(o, "f", "", v);
    return {set, v ? "true" : "false"};
}
Read Int(JsonReader& r, const Json& o) {
    int v = 5;
    const bool set = r.Int(o, "f", "", v);
    return {set, std::to_string(v)};
}
// Same call with both limits, 0 and 10, which are themselves allowed. The starting 5 lies inside
// them, so the default is a valid value.
Read Int0To10(JsonReader& r, const Json& o) {
    int v = 5;
    const bool set = r.Int(o, "f", "", v, 0, 10);
    return {set, std::to_string(v)};
}
// Only the lower limit is given and the upper one stays at the largest int, so a failure on that
// side names 2147483647.
Read IntFromMinus1(JsonReader& r, const Json& o) {
    int v = 5;
    const bool set = r.Int(o, "f", "", v, -1);
    return {set, std::to_string(v)};
}
Read Float(JsonReader& r, const Json& o) {
    float v = 0.25f;
    const bool set = r.Float(o, "f", "", v);
    return {set, fmt::format("{}", v)};
}
Read Float0To1(JsonReader& r, const Json& o) {
    float v = 0.25f;
    const bool set = r.Float(o, "f", "", v, 0.0f, 1.0f);
    return {set, fmt::format("{}", v)};
}
Read FloatAbove(JsonReader& r, const Json& o) {
    float v = 0.25f;
    const bool set = r.Float(o, "f", "", v, 0.01f);
    return {set, fmt::format("{}", v)};
}
Read Double(JsonReader& r, const Json& o) {
    double v = 0.25;
    const bool set = r.Double(o, "f", "", v);
    return {set, fmt::format("{}", v)};
}
Read Vec2(JsonReader& r, const Json& o) {
    glm::vec2 v{9.0f};
    const bool set = r.Vec2(o, "f", "", v);
    return {set, Floats(&v.x, 2)};
}
Read Vec3(JsonReader& r, const Json& o) {
    glm::vec3 v{9.0f};
    const bool set = r.Vec3(o, "f", "", v);
    return {set, Floats(&v.x, 3)};
}
// Takes three or four numbers, and a missing alpha becomes 1. The start of 0.5 in all four shows
// that a bad entry leaves the whole colour alone, including components that were fine.
Read Colour(JsonReader& r, const Json& o) {
    glm::vec4 v{0.5f};
    const bool set = r.Colour(o, "f", "", v);
    return {set, Floats(&v.x, 4)};
}
// Numbers is given the value itself and a ready path, not the parent object and a key, so the
// field is fetched here. at() throws when the key is absent, but the test always builds an object
// that has "f".
Read Rect(JsonReader& r, const Json& o) {
    float v[4] = {9, 9, 9, 9};
    const bool set = r.Numbers(o.at("f"), "f", v, 4, "[x, y, width, height]");
    return {set, Floats(v, 4)};
}
// A good list replaces the starting entry instead of adding to it, so "kept" must vanish from the
// result. Joining with "|" shows the order and any entry that was skipped.
Read StringList(JsonReader& r, const Json& o) {
    std::vector<std::string> v = {"kept"};
    const bool set = r.StringList(o, "f", "", v);
    std::string s;
    for (const std::string& e : v) s += (s.empty() ? "" : "|") + e;
    return {set, s};
}
// Returns the position in the list of allowed words, or -1 for anything else, so "high" gives 2.
// There is no output to keep, and the caller must check for -1 before using it as an index.
Read OneOf(JsonReader& r, const Json& o) {
    const int i = r.OneOf(o, "f", "", {"low", "mid", "high"});
    return {i >= 0, std::to_string(i)};
}
// Hands back a pointer into the document, or null after an error. The pointer is good only while
// the document lives, so its size is turned into text right here.
Read Array(JsonReader& r, const Json& o) {
    const Json* a = r.Array(o, "f", "");
    return {a != nullptr, a ? std::to_string(a->size()) : "null"};
}
Read Object(JsonReader& r, const Json& o) {
    const Json* a = r.Object(o, "f", "");
    return {a != nullptr, a ? std::to_string(a->size()) : "null"};
}
// Reads a value whose type is not known beforehand and names the type it was stored as, which is
// how 3 is told from 2.5. A refused value leaves v as None.
Read AnyValue(JsonReader& r, const Json& o) {
    engine::Value v;
    const bool set = r.AsValue(o.at("f"), "f", v);
    switch (v.Kind()) {
        case engine::Value::Type::None: return {set, "none"};
        case engine::Value::Type::Bool: return {set, v.AsBool() ? "bool true" : "bool false"};
        case engine::Value::Type::Int: return {set, "int " + std::to_string(v.AsInt())};
        case engine::Value::Type::Float: return {set, fmt::format("float {}", v.AsFloat())};
        case engine::Value::Type::String: return {set, "string " + v.AsString()};
        default: return {set, "other"};
    }
}

struct FieldCase {
    const char* name;
    // Pasted unchanged into the object text, so strings need their own quotes; raw literals keep
    // those readable.
    const char* value;  // the JSON text of field "f"
    ReadField read;
    // Can be true even when errors are listed: a string list with some bad entries is still set
    // from the good ones.
    bool set;
    const char* out;                  // the output afterwards
    std::vector<std::string> errors;  // the lines after "T.json: "
};

// Found by googletest through the argument's namespace. Without it a failing case would be printed
// as raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class JsonReaderField : public testing::TestWithParam<FieldCase> {};

// Checks four results of one read: the return value, the output, the collected errors and the log.
// A good value therefore also proves that nothing was reported.
TEST_P(JsonReaderField, SetsGoodValuesAndReportsBadOnesKeepingTheDefault) {
    const FieldCase& c = GetParam();
    std::vector<std::string> errors;
    // The reader adds its messages to the caller's vector, so errors must outlive it and starts
    // out empty for each case.
    JsonReader r{"T.json", errors};
    Json obj;
    // The text must parse first, since the cases are about reading a field. A mistake in the table
    // would otherwise look like a reader fault.
    ASSERT_TRUE(r.ParseObject(std::string("{\"f\": ") + c.value + "}", obj)) << c.value;
    LogCapture log;
    const Read got = c.read(r, obj);
    EXPECT_EQ(got.set, c.set);
    EXPECT_EQ(got.out, c.out);
    std::vector<std::string> expected;
    for (const std::string& e : c.errors) expected.push_back("T.json: " + e);
    EXPECT_EQ(errors, expected);
    for (const std::string& e : errors) EXPECT_EQ(log.Count(LogLevel::Error, e), 1) << e;
}

// Limits are tried on both sides: 2147483647 is accepted and 2147483648 refused.
// 18446744073709551615 is the largest unsigned 64-bit number and would turn into -1 if cast to
// int, so the range is judged before any narrowing. 1e300 fits a double but not a float, hence one
// refusal and one success. In StringListSkipsBadEntries the errors keep the original positions,
// f[1] and f[2], although "b" moves up to second place in the result. Whole floats such as 3.0 are
// not integers by default.
const FieldCase kFieldCases[] = {
    {"StringGood", R"("abc")", String, true, "abc", {}},
    {"StringMayBeEmpty", R"("")", String, true, "", {}},
    {"StringFromNumber", "3", String, false, "kept", {"f: expected a string"}},
    {"StringFromNull", "null", String, false, "kept", {"f: expected a string"}},
    {"NonEmptyGood", R"("x")", NonEmpty, true, "x", {}},
    {"NonEmptyEmpty", R"("")", NonEmpty, false, "kept", {"f: must not be empty"}},
    {"BoolGood", "true", Bool, true, "true", {}},
    {"BoolFromNumber", "1", Bool, false, "false", {"f: expected true or false"}},
    {"BoolFromString", R"("true")", Bool, false, "false", {"f: expected true or false"}},

    {"IntGood", "-42", Int, true, "-42", {}},
    {"IntLargest", "2147483647", Int, true, "2147483647", {}},
    {"IntSmallest", "-2147483648", Int, true, "-2147483648", {}},
    {"IntBeyondIntMax", "2147483648", Int, false, "5", {"f: must be at most 2147483647"}},
    {"IntBelowIntMin", "-2147483649", Int, false, "5", {"f: must be at least -2147483648"}},
    {"IntLargestUnsigned", "18446744073709551615", Int, false, "5", {"f: must be at most 2147483647"}},
    // Beyond 64 bits nlohmann keeps it as a double: not an integer any more.
    {"IntBeyond64Bits", "100000000000000000000", Int, false, "5", {"f: expected an integer"}},
    {"IntFromWholeFloat", "3.0", Int, false, "5", {"f: expected an integer"}},
    {"IntFromFraction", "1.5", Int, false, "5", {"f: expected an integer"}},
    {"IntFromString", R"("3")", Int, false, "5", {"f: expected an integer"}},
    {"IntFromBool", "true", Int, false, "5", {"f: expected an integer"}},
    {"IntAtTheTop", "10", Int0To10, true, "10", {}},
    {"IntAtTheBottom", "0", Int0To10, true, "0", {}},
    {"IntAboveTheRange", "11", Int0To10, false, "5", {"f: must be between 0 and 10"}},
    {"IntBelowTheRange", "-1", Int0To10, false, "5", {"f: must be between 0 and 10"}},
    {"IntBelowTheMinimum", "-2", IntFromMinus1, false, "5", {"f: must be at least -1"}},
    {"IntAboveIntWithAMinimum", "99999999999", IntFromMinus1, false, "5", {"f: must be at most 2147483647"}},

    {"FloatGood", "1.5", Float, true, "1.5", {}},
    {"FloatFromInteger", "2", Float, true, "2", {}},
    {"FloatBeyondFloat", "1e300", Float, false, "0.25", {"f: must be at most 3.4028235e+38"}},
    {"FloatFromString", R"("1")", Float, false, "0.25", {"f: expected a number"}},
    {"FloatFromNull", "null", Float, false, "0.25", {"f: expected a number"}},
    {"FloatInTheRange", "1", Float0To1, true, "1", {}},
    {"FloatAboveTheRange", "1.5", Float0To1, false, "0.25", {"f: must be between 0 and 1"}},
    {"FloatBelowTheMinimum", "0", FloatAbove, false, "0.25", {"f: must be at least 0.01"}},
    {"DoubleKeepsWhatFloatCannot", "1e300", Double, true, "1e+300", {}},

    {"Vec2Good", "[1, -2]", Vec2, true, "1,-2", {}},
    {"Vec2TooShort", "[1]", Vec2, false, "9,9", {"f: expected an array of 2 numbers [x, y]"}},
    {"Vec2WithText", R"([1, "a"])", Vec2, false, "9,9", {"f[1]: expected a number"}},
    {"Vec3Good", "[1, 2, 3]", Vec3, true, "1,2,3", {}},
    {"Vec3FromObject", "{}", Vec3, false, "9,9,9", {"f: expected an array of 3 numbers [x, y, z]"}},
    {"ColourRgb", "[1, 0.5, 0]", Colour, true, "1,0.5,0,1", {}},
    {"ColourRgba", "[0, 0, 0, 0.5]", Colour, true, "0,0,0,0.5", {}},
    {"ColourOutOfRange", "[1, 2, 0]", Colour, false, "0.5,0.5,0.5,0.5", {"f[1]: must be between 0 and 1"}},
    {"ColourTwoNumbers", "[1, 1]", Colour, false, "0.5,0.5,0.5,0.5", {"f: expected an array of 3 or 4 numbers"}},
    {"NumbersShape", "[0, 0, 64]", Rect, false, "9,9,9,9",
     {"f: expected an array of 4 numbers [x, y, width, height]"}},

    {"StringListGood", R"(["a", "b"])", StringList, true, "a|b", {}},
    {"StringListSkipsBadEntries", R"(["a", 3, "", "b"])", StringList, true, "a|b",
     {"f[1]: expected a string", "f[2]: must not be empty"}},
    {"StringListFromString", R"("a")", StringList, false, "kept", {"f: expected an array"}},
    {"OneOfGood", R"("high")", OneOf, true, "2", {}},
    {"OneOfUnknown", R"("max")", OneOf, false, "-1", {R"(f: must be "low", "mid" or "high")"}},
    {"OneOfNotAString", "2", OneOf, false, "-1", {R"(f: must be "low", "mid" or "high")"}},
    {"ArrayGood", "[1, 2]", Array, true, "2", {}},
    {"ArrayFromObject", "{}", Array, false, "null", {"f: expected an array"}},
    {"ObjectGood", R"({"a": 1})", Object, true, "1", {}},
    {"ObjectFromArray", "[]", Object, false, "null", {"f: expected an object"}},

    {"ValueBool", "true", AnyValue, true, "bool true", {}},
    {"ValueInt", "3", AnyValue, true, "int 3", {}},
    {"ValueFloat", "2.5", AnyValue, true, "float 2.5", {}},
    {"ValueString", R"("s")", AnyValue, true, "string s", {}},
    {"ValueIntBeyondInt", "3000000000", AnyValue, false, "none", {"f: must be at most 2147483647"}},
    {"ValueArray", "[1]", AnyValue, false, "none", {"f: expected a bool, a number or a string"}},
};

INSTANTIATE_TEST_SUITE_P(Types, JsonReaderField, testing::ValuesIn(kFieldCases),
                         [](const testing::TestParamInfo<FieldCase>& i) { return std::string(i.param.name); });

TEST(JsonReader, AnAbsentFieldIsQuietUnlessRequired) {
    std::vector<std::string> errors;
    JsonReader r{"T.json", errors};
    const Json empty = Json::object();
    std::string s = "kept";
    int n = 5;
    float f = 0.25f;
    // A false return alone does not mean an error: it also covers a field that is simply not
    // there. Callers that must tell the two apart use Need::Required or look at the errors.
    EXPECT_FALSE(r.String(empty, "name", "", s));
    EXPECT_FALSE(r.Int(empty, "count", "items[0]", n));
    EXPECT_FALSE(r.Float(empty, "rate", "", f));
    EXPECT_EQ(r.Find(empty, "any", ""), nullptr);
    EXPECT_TRUE(errors.empty());

    EXPECT_FALSE(r.NonEmptyString(empty, "name", "", s, Need::Required));
    // The path and the key are joined for the message, so "items[0]" and "count" are reported as
    // items[0].count. A required field that is missing gives that one line and no range error as
    // well.
    EXPECT_FALSE(r.Int(empty, "count", "items[0]", n, 0, 10, Need::Required));
    EXPECT_FALSE(r.Float(empty, "rate", "tables.Zombie", f, 0.0f, 1.0f, Need::Required));
    EXPECT_EQ(r.Array(empty, "items", "", Need::Required), nullptr);
    EXPECT_EQ(r.OneOf(empty, "mode", "", {"a", "b"}, Need::Required), -1);
    EXPECT_THAT(errors, ElementsAre("T.json: name: required field missing", "T.json: items[0].count: required field missing",
                                    "T.json: tables.Zombie.rate: required field missing",
                                    "T.json: items: required field missing", "T.json: mode: required field missing"));
    // Neither the quiet nor the required reads wrote to the outputs, so a loader can put its
    // defaults there first and read over them.
    EXPECT_EQ(s, "kept");
    EXPECT_EQ(n, 5);
    EXPECT_EQ(f, 0.25f);
}

TEST(JsonReader, UnknownKeysAreEachNamedUnderTheirObject) {
    std::vector<std::string> errors;
    JsonReader r{"T.json", errors};
    const Json sprite = Json::parse(R"({"name": "coin", "colour": [1, 1, 1], "rect": [0, 0, 1, 1], "nmae": "x"})");
    // The allowed list spells "color" while the object has "colour", so that key is reported next
    // to the mistyped "nmae". The check goes on after the first unknown key, and an allowed key
    // that is absent, here "color", is not its concern.
    EXPECT_FALSE(r.RejectUnknown(sprite, "items[2].sprite", {"name", "color", "rect"}));
    EXPECT_THAT(errors, ElementsAre("T.json: items[2].sprite.colour: unknown field", "T.json: items[2].sprite.nmae: unknown field"));
    // The reader only adds lines, so the vector is emptied to judge the second call by itself.
    errors.clear();
    EXPECT_TRUE(r.RejectUnknown(sprite, "", {"name", "colour", "rect", "nmae"}));
    EXPECT_TRUE(errors.empty());
}

// Paths as loaders build them: array entries, object members, map keys.
TEST(JsonReader, NestedPathsNameTheWholeWayDown) {
    // Field puts a dot between parent and key but none at the top level. Index adds the number in
    // brackets, counted from 0.
    EXPECT_EQ(JsonReader::Field("", "usage"), "usage");
    EXPECT_EQ(JsonReader::Field("items[3]", "usage"), "items[3].usage");
    EXPECT_EQ(JsonReader::Index("items", 3), "items[3]");
    EXPECT_EQ(JsonReader::Index("", 1), "[1]");

    std::vector<std::string> errors;
    JsonReader r{"UIConfig.json", errors};
    Json root;
    ASSERT_TRUE(r.ParseObject(R"({"items": [{"sprite": {}}, {"sprite": {"rect": [0, "x", 1, 1]}}],
                                  "tables": {"Zombie": {"items": [{"rate": "high"}]}}})",
                              root));
    const Json* items = r.Array(root, "items", "");
    ASSERT_NE(items, nullptr);
    // Entry 0 has a sprite without a rect, which is quiet, so only entry 1 may report. Its path
    // grows from items[1] to items[1].sprite to items[1].sprite.rect, and Numbers adds [1] for the
    // "x".
    for (size_t i = 0; i < items->size(); ++i) {
        const std::string path = JsonReader::Index("items", i);
        if (const Json* sprite = r.Object((*items)[i], "sprite", path)) {
            float rect[4];
            // Find returns the raw value or null without judging its type. The shape of the rect
            // is checked by Numbers in the next step.
            if (const Json* v = r.Find(*sprite, "rect", JsonReader::Field(path, "sprite")))
                r.Numbers(*v, JsonReader::Field(JsonReader::Field(path, "sprite"), "rect"), rect, 4);
        }
    }
    const Json& zombie = root["tables"]["Zombie"];
    float rate = 0.0f;
    // Here the path is put together by hand, since the code went straight to the entry:
    // "tables.Zombie" with "items" and index 0 gives tables.Zombie.items[0], and the reader adds
    // the key.
    r.Float(zombie["items"][0], "rate", JsonReader::Index(JsonReader::Field("tables.Zombie", "items"), 0), rate);
    EXPECT_THAT(errors, ElementsAre("UIConfig.json: items[1].sprite.rect[1]: expected a number",
                                    "UIConfig.json: tables.Zombie.items[0].rate: expected a number"));
}

// Save records: whole numbers written as 3.0 are integers there, fractions still are not.
TEST(JsonReader, WholeFloatsReadAsIntegersOnlyWhenAsked) {
    std::vector<std::string> errors;
    JsonReader r{"GameData", errors, LogLevel::Warn};
    // Off unless set, as IntFromWholeFloat in the table shows: there the same 3.0 is refused.
    r.SetWholeFloatsAreIntegers(true);
    const Json obj = Json::parse(R"({"a": 3.0, "b": 2.5, "c": 3e9, "d": -0.0})");
    // The last one starts at 7 so that the 0 read from -0.0 is seen to be written; the others
    // start at 0 and would not show it.
    int a = 0, b = 0, c = 0, d = 7;
    EXPECT_TRUE(r.Int(obj, "a", "", a));
    EXPECT_FALSE(r.Int(obj, "b", "", b));
    // 3e9 is a whole number and so passes as an integer, but it is above 2147483647. It is refused
    // for its range, with a different message from the one for 2.5.
    EXPECT_FALSE(r.Int(obj, "c", "", c));
    EXPECT_TRUE(r.Int(obj, "d", "", d));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 0);
    EXPECT_THAT(errors, ElementsAre("GameData: b: expected an integer", "GameData: c: must be at most 2147483647"));
}

TEST(JsonReader, ErrorsGoToTheLogAtTheReadersLevelAndWarningsAreNotCollected) {
    LogCapture log;
    std::vector<std::string> errors;
    JsonReader assets{"A.json", errors};
    // Shares the vector with the other reader but logs at Warn. The level changes only the log,
    // and its errors are collected all the same.
    JsonReader saves{"GameData", errors, LogLevel::Warn};
    assets.Error("items[0].id", "must not be empty");
    saves.Error("level", "expected an integer");
    assets.FileError("cannot open 'x'");
    // A warning comes back as the finished line and is logged, but it is not added to errors, so
    // it cannot make a load count as failed.
    const std::string warning = assets.Warning("layers[0].mask[1]", "unknown bone \"Tail\"");
    EXPECT_EQ(warning, "A.json: layers[0].mask[1]: unknown bone \"Tail\"");
    EXPECT_THAT(errors, ElementsAre("A.json: items[0].id: must not be empty", "GameData: level: expected an integer",
                                    "A.json: cannot open 'x'"));
    // The count is that of the shared vector. This reader reported two of the three lines, and the
    // third came from the other one.
    EXPECT_EQ(assets.ErrorCount(), 3u);
    EXPECT_EQ(log.Count(LogLevel::Error, "A.json: items[0].id: must not be empty"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warn, "GameData: level: expected an integer"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "A.json: cannot open 'x'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warn, warning), 1);
}

// Whatever the text, parsing gives a value or one file-level line, never an exception.
struct TextCase {
    const char* name;
    std::string text;
    // Matched as a prefix, because the text after the bracket comes from the JSON library.
    const char* error;  // how the one line starts; null: parses to an object
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class JsonReaderText : public testing::TestWithParam<TextCase> {};

TEST_P(JsonReaderText, NeverThrows) {
    const TextCase& c = GetParam();
    LogCapture log;
    std::vector<std::string> errors;
    JsonReader r{"T.json", errors};
    Json out;
    bool parsed = false;
    // The assignment sits inside the macro so that both the absence of an exception and the result
    // can be checked. If something were thrown, parsed would keep its false.
    EXPECT_NO_THROW(parsed = r.ParseObject(c.text, out));
    EXPECT_EQ(parsed, c.error == nullptr);
    if (c.error) {
        // One line only, and it must exist before errors[0] is read.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], StartsWith(c.error));
        EXPECT_EQ(log.Count(LogLevel::Error, errors[0]), 1);
    } else {
        // The streamed part is evaluated only when the check fails, so front() is never called on
        // an empty vector.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

// 1e400 is more than a double can hold and fails the whole parse, while 1e-400 merely shrinks to 0
// and passes. Integers beyond int also parse, because their range is judged later, when a field is
// read as an int. DeepNesting is well-formed, 2000 arrays inside each other, and is refused only
// because its top value is not an object.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonReaderText,
    testing::Values(TextCase{"Empty", "", "T.json: malformed JSON ("}, TextCase{"Truncated", "{\"a\": 1", "T.json: malformed JSON ("},
                    TextCase{"TrailingComma", "{\"a\": 1,}", "T.json: malformed JSON ("},
                    TextCase{"BadUtf8", "{\"a\": \"\xff\"}", "T.json: malformed JSON ("},
                    TextCase{"NumberTooLargeForADouble", "{\"items\": [{\"usage\": 1e400}]}",
                             "T.json: number out of range ("},
                    TextCase{"NumberTooSmallForADouble", "{\"a\": -1e400}", "T.json: number out of range ("},
                    TextCase{"ArrayAtTheTop", "[1, 2]", "T.json: expected an object at the top level"},
                    TextCase{"StringAtTheTop", "\"items\"", "T.json: expected an object at the top level"},
                    TextCase{"DeepNesting", std::string(2000, '[') + std::string(2000, ']'),
                             "T.json: expected an object at the top level"},
                    TextCase{"IntegersBeyondIntParse", "{\"a\": 2147483648, \"b\": 18446744073709551616}", nullptr},
                    TextCase{"TinyNumbersParse", "{\"a\": 1e-400}", nullptr}),
    [](const testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

TEST(JsonReader, AFailedParseLeavesNoHalfValue) {
    std::vector<std::string> errors;
    JsonReader r{"T.json", errors};
    // The output starts with old content, so the null check below proves that a failed parse
    // clears it. A caller cannot go on with the previous document by mistake.
    Json out = Json::parse(R"({"old": true})");
    EXPECT_FALSE(r.Parse("{\"a\": 1e400}", out));
    EXPECT_TRUE(out.is_null());
    // Parse accepts any top value; ParseObject is the one that insists on an object. The same
    // reader and output work again after a failure.
    EXPECT_TRUE(r.Parse("[1, 2]", out));  // any value, for callers that take arrays
    EXPECT_TRUE(out.is_array());
}

struct Parsed {
    // Differs from the 3 in the good file below, so a fallback to the default cannot be mistaken
    // for a value that was read.
    int usage = 7;
};

// A loader written the usual way over the helper: the file's text in, defaults for what is bad.
engine::LoadResult<Parsed> ParseUsage(const std::string& text, const std::string& fileName) {
    // The reader writes straight into result.errors, so the result has to be declared before it
    // and returned with whatever was collected.
    engine::LoadResult<Parsed> result;
    JsonReader r{fileName, result.errors};
    Json root;
    // After a failed parse there is nothing to read. The result goes back with its defaults and
    // the one file-level error.
    if (!r.ParseObject(text, root)) return result;
    // The last argument is the lower limit, so a negative usage is refused too. A bad or absent
    // field leaves the 7 in place.
    r.Int(root, "usage", "", result.value.usage, 0);
    return result;
}

TEST(LoadAssetFile, NamesTheFileByItsNameAndFallsBackToDefaults) {
    const test_support::TempDir dir;
    LogCapture log;
    // The file is opened by the helper, and the parse function only ever sees its text and name. A
    // missing file is therefore reported by the helper and still gives a usable default value.
    const auto missing = engine::LoadAssetFile<Parsed>(dir / "Missing.json", ParseUsage);
    EXPECT_THAT(missing.errors, ElementsAre("Missing.json: cannot open '" + (dir / "Missing.json").string() + "'"));
    EXPECT_EQ(missing.value.usage, 7);
    EXPECT_EQ(log.Count(LogLevel::Error, "Missing.json: cannot open"), 1);

    test_support::WriteFile(dir / "Good.json", R"({"usage": 3})");
    const auto good = engine::LoadAssetFile<Parsed>(dir / "Good.json", ParseUsage);
    EXPECT_TRUE(good.Ok());
    EXPECT_EQ(good.value.usage, 3);

    // This number fails at the parsing stage, so the error concerns the file as a whole and names
    // no field.
    test_support::WriteFile(dir / "Huge.json", R"({"usage": 1e400})");
    const auto huge = engine::LoadAssetFile<Parsed>(dir / "Huge.json", ParseUsage);
    ASSERT_EQ(huge.errors.size(), 1u);
    EXPECT_THAT(huge.errors[0], StartsWith("Huge.json: number out of range ("));
    EXPECT_EQ(huge.value.usage, 7);

    // One above the largest int. The text parses, and the refusal comes from reading the field, so
    // the message names usage; the value falls back to 7 in both cases.
    test_support::WriteFile(dir / "Wide.json", R"({"usage": 2147483648})");
    const auto wide = engine::LoadAssetFile<Parsed>(dir / "Wide.json", ParseUsage);
    EXPECT_THAT(wide.errors, ElementsAre("Wide.json: usage: must be at most 2147483647"));
    EXPECT_EQ(wide.value.usage, 7);
}

}  // namespace
