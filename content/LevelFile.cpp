/*
 * Turns level files into LevelData and back, and reads a folder of them in natural name order.
 * Text passes a depth check and a JSON parse, then Reader walks the document from the top,
 * checking values as it copies them and keeping the first problem with its place. Saving goes
 * through a temporary file that is renamed over the target. LevelFolderReader lists the folder
 * once, loads files in steps and holds one place per file, so finish can keep the order and fill
 * the gap a bad file leaves.
 */
#include "content/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/json_depth.h"

#include "runtime/core/TextFile.h"

namespace qs {

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// A number as a stream would print it by default (six significant digits).
std::string shortNumber(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string fileNameOf(const std::string& path) {
    // A path that ends in a slash has an empty last part; the whole path is used then, so the
    // message still names something.
    std::string name = fs::path(path).filename().string();
    return name.empty() ? path : name;
}

// Where a value sits in the document ("tubes[2].points[5][0]"), written out only for an error
// message: a level file has thousands of values, and writing every one's path as it is read was
// a good part of the parse. A field refers to its parent's, so it lives no longer than the call
// it is passed to. A field made from text names that path as it stands ("" is the document).
class Field {
public:
    Field(const char* path) : key_(path) {}
    Field member(std::string_view key) const { return Field(this, key, 0, false); }
    Field element(std::size_t index) const { return Field(this, {}, index, true); }
    // Climbs to the root first and adds the parts on the way back: tubes, then tubes[2], then
    // tubes[2].points. A member of the empty root field gets no dot, so the top level gives title
    // and not .title.
    std::string text() const {
        std::string base = parent_ ? parent_->text() : std::string();
        if (isElement_) return base + "[" + std::to_string(index_) + "]";
        return base.empty() ? std::string(key_) : base + "." + std::string(key_);
    }

private:
    Field(const Field* parent, std::string_view key, std::size_t index, bool isElement)
        : parent_(parent), key_(key), index_(index), isElement_(isElement) {}
    // Often points at a temporary, which lives until the full expression holding the call ends.
    // Storing the result of a chain such as Field("tubes").element(i) in a variable would leave
    // this pointer dangling.
    const Field* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isElement_ = false;
};

std::string found(const Json& v) {
    std::string type = v.type_name();
    bool vowel = !type.empty() && std::string_view("aeiou").find(type[0]) != std::string_view::npos;
    return std::string("found ") + (vowel ? "an " : "a ") + type;
}

// Finds where the text stops being JSON. Only used once the fast parse has said it is not.
class ErrorLocator : public nlohmann::json_sax<Json> {
public:
    std::size_t position = 0;
    std::string detail;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // The value handlers return true to keep the parse going; false here ends it, so position and
    // detail belong to the first error.
    bool parse_error(std::size_t pos, const std::string& token, const nlohmann::detail::exception&) override {
        position = pos;
        detail = token;
        return false;
    }
};

std::string syntaxMessage(std::string_view text) {
    ErrorLocator locator;
    Json::sax_parse(text, &locator, nlohmann::json::input_format_t::json, false);
    // An error at the end of the input can be placed past the last byte; the cut keeps the loop
    // below inside the text.
    std::size_t pos = std::min(locator.position, text.size());
    int line = 1, column = 1;
    // The position counts the offending character itself; report the column it sits in.
    for (std::size_t i = 0; i + 1 < pos; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    std::string msg = "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column);
    // A long token, such as a string that ran on through much of the file, is left out to keep the
    // message short.
    if (!locator.detail.empty() && locator.detail.size() <= 40) msg += " (near '" + locator.detail + "')";
    return msg;
}

// Reads one parsed document into LevelData, stopping at the first problem.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    std::optional<LevelError> error;

    // Keeps the first error only, and builds the path text only for that one. It returns false so
    // that a check can report and leave in one statement, and callers further up just pass the
    // false on.
    bool fail(const Field& field, std::string what) {
        if (!error) error = LevelError{file_, field.text(), std::move(what)};
        return false;
    }

    // Run before the required keys are looked up, so a misspelt key is reported under the name it
    // was given: a tube with "point" fails as an unknown field, not as missing "points". Optional
    // keys depend on this too, as a misspelt one would otherwise silently leave the default.
    bool onlyKeys(const Json& obj, const Field& field, std::initializer_list<std::string_view> keys) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::find(keys.begin(), keys.end(), std::string_view(it.key())) == keys.end())
                return fail(field.member(it.key()), "unknown field");
        }
        return true;
    }

    // A key that holds null counts as present: it gets past the missing check and then fails the
    // type check of whoever reads it.
    const Json* find(const Json& obj, std::string_view key) {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }

    const Json* require(const Json& obj, const Field& field, std::string_view key) {
        const Json* v = find(obj, key);
        if (!v) fail(field.member(key), "missing");
        return v;
    }

    // A finite number of at most `limit` in size.
    bool number(const Json& v, const Field& field, float limit, float& out) {
        if (!v.is_number()) return fail(field, "not a number (" + found(v) + ")");
        // The range is tested on the double, before narrowing, so a huge value such as 1e300 is
        // refused instead of overflowing the float.
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > limit) {
            return fail(field, "number out of range (at most " + shortNumber(limit) + " either way)");
        }
        out = static_cast<float>(d);
        return true;
    }

    bool boolean(const Json& v, const Field& field, bool& out) {
        if (!v.is_boolean()) return fail(field, "not true or false (" + found(v) + ")");
        out = v.get<bool>();
        return true;
    }

    bool tubeIndex(const Json& v, const Field& field, std::size_t tubeCount, int& out) {
        if (!v.is_number_integer()) return fail(field, "not a tube index (" + found(v) + ")");
        // The library counts unsigned values as integers too, so the type is asked first: an
        // unsigned value above the signed 64-bit range would look negative if read as signed. With
        // 3 tubes, 2 passes, while 3 and -1 are refused and shown as written.
        bool negative = v.is_number_unsigned() ? false : v.get<std::int64_t>() < 0;
        std::uint64_t i = negative ? 0 : v.get<std::uint64_t>();
        if (negative || i >= tubeCount) {
            std::string shown = negative ? std::to_string(v.get<std::int64_t>()) : std::to_string(i);
            return fail(field, "index " + shown + " out of range (" + std::to_string(tubeCount) +
                                   (tubeCount == 1 ? " tube)" : " tubes)"));
        }
        out = static_cast<int>(i);
        return true;
    }

    bool point(const Json& v, const Field& field, Vec3& out) {
        if (!v.is_array() || v.size() < 2 || v.size() > 3)
            return fail(field, "expected [x, y] or [x, y, z] (" + found(v) + (v.is_array() ? " of " + std::to_string(v.size()) : "") + ")");
        // Starts at zero, so a point of two numbers gets z = 0. The size check above also keeps
        // the loop within these three slots.
        float c[3] = {0, 0, 0};
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (!number(v[k], field.element(k), kMaxLevelCoordinate, c[k])) return false;
        }
        out = {c[0], c[1], c[2]};
        return true;
    }

    bool points(const Json& v, const Field& field, std::size_t least, std::vector<Vec3>& out) {
        if (!v.is_array()) return fail(field, "not a list of points (" + found(v) + ")");
        if (v.size() < least) {
            return fail(field, std::to_string(v.size()) + (v.size() == 1 ? " point" : " points") +
                                   "; needs at least " + std::to_string(least));
        }
        out.resize(v.size());
        for (std::size_t j = 0; j < v.size(); ++j) {
            if (!point(v[j], field.element(j), out[j])) return false;
        }
        // Compared as stored floats, so points that differ only beyond float precision count as
        // the same. Only a list with no second distinct point is refused; repeated points within a
        // longer path are allowed. The callers ask for at least two points, so front() exists.
        bool allSame = std::all_of(out.begin(), out.end(), [&](const Vec3& p) { return p == out.front(); });
        if (allSame) return fail(field, "every point is the same, so it has no length");
        return true;
    }

    // A {tube, comingFromOne} record: a stored neighbour or a hint step.
    bool step(const Json& v, const Field& field, std::size_t tubeCount, int& tube, bool& comingFromOne) {
        if (!v.is_object()) return fail(field, "expected {\"tube\": i, \"comingFromOne\": b} (" + found(v) + ")");
        // Both keys are required: a record with no direction is an error, not a silent false.
        if (!onlyKeys(v, field, {"tube", "comingFromOne"})) return false;
        const Json* t = require(v, field, "tube");
        if (!t || !tubeIndex(*t, field.member("tube"), tubeCount, tube)) return false;
        const Json* c = require(v, field, "comingFromOne");
        return c && boolean(*c, field.member("comingFromOne"), comingFromOne);
    }

    bool neighbours(const Json& tube, const Field& field, std::string_view key, std::size_t tubeCount,
                    std::vector<NeighbourData>& out) {
        const Json* list = find(tube, key);
        if (!list) return true;  // not assigned yet: the authoring tool fills it
        const Field f = field.member(key);
        if (!list->is_array()) return fail(f, "not a list (" + found(*list) + ")");
        // The file's order is kept, because the game scans these lists from the front and the
        // first entry matters. An entry may name a later tube, or this one, since the index is
        // checked against the total count and not against the tubes read so far.
        out.resize(list->size());
        for (std::size_t k = 0; k < list->size(); ++k) {
            if (!step((*list)[k], f.element(k), tubeCount, out[k].tube, out[k].comingFromOne)) return false;
        }
        return true;
    }

    bool tube(const Json& v, const Field& field, std::size_t tubeCount, TubeData& out) {
        if (!v.is_object()) return fail(field, "not a tube object (" + found(v) + ")");
        if (!onlyKeys(v, field, {"kind", "closed", "radius", "points", "toStartFromZero", "toStartFromOne"}))
            return false;
        const Json* kind = require(v, field, "kind");
        if (!kind) return false;
        if (!kind->is_string()) return fail(field.member("kind"), "not a string (" + found(*kind) + ")");
        std::string k = kind->get<std::string>();
        if (k == "linear") {
            out.kind = SplineKind::Linear;
        } else if (k == "catmullrom") {
            out.kind = SplineKind::CatmullRom;
        } else {
            return fail(field.member("kind"), "unknown kind \"" + k + "\" (linear or catmullrom)");
        }
        // Must be read before the points, whose least number depends on it. A tube without
        // "closed" or "radius" keeps the defaults of TubeData: open, with radius 0.2.
        if (const Json* closed = find(v, "closed")) {
            if (!boolean(*closed, field.member("closed"), out.closed)) return false;
        }
        if (const Json* radius = find(v, "radius")) {
            if (!number(*radius, field.member("radius"), kMaxTubeRadius, out.radius)) return false;
            // Tested after narrowing, so a tiny value such as 1e-50, which becomes 0 as a float,
            // is refused as well. The limit in number() works on the absolute value and lets zero
            // and negative radii through to here.
            if (!(out.radius > 0)) {
                return fail(field.member("radius"), "must be above 0 (got " + shortNumber(out.radius) + ")");
            }
        }
        const Json* pts = require(v, field, "points");
        // A closed curve of two points would run out and back over itself.
        if (!pts || !points(*pts, field.member("points"), out.closed ? 3 : 2, out.points)) return false;
        return neighbours(v, field, "toStartFromZero", tubeCount, out.toStartFromZero) &&
               neighbours(v, field, "toStartFromOne", tubeCount, out.toStartFromOne);
    }

    // Either {"picture": NAME} or {"family": NAME, "seed": N, "target": RATING}.
    bool made(const Json& v, MadeData& out) {
        if (!v.is_object()) return fail("made", "not an object (" + found(v) + ")");
        if (!onlyKeys(v, "made", {"picture", "family", "seed", "target"})) return false;
        // The picture form is tried first and excludes the other: one more key beside "picture" is
        // an error, even if that key is valid in the family form.
        if (const Json* picture = find(v, "picture")) {
            if (!picture->is_string() || picture->get<std::string>().empty())
                return fail("made.picture", "not a picture name (" + found(*picture) + ")");
            if (v.size() != 1) return fail("made", "a picture has no family, seed or target");
            out.picture = picture->get<std::string>();
            return true;
        }
        const Json* family = require(v, "made", "family");
        if (!family) return false;
        if (!family->is_string() || family->get<std::string>().empty())
            return fail("made.family", "not a family name (" + found(*family) + ")");
        const Json* seed = require(v, "made", "seed");
        if (!seed) return false;
        // Asks for an unsigned integer, so -1, 7.0 and 1e3 are refused; a seed that went through a
        // floating-point value could lose digits and no longer make the same figure.
        if (!seed->is_number_unsigned()) return fail("made.seed", "not a whole number of 0 or more (" + found(*seed) + ")");
        const Json* target = require(v, "made", "target");
        if (!target) return false;
        if (!target->is_number() || !std::isfinite(target->get<double>()) || target->get<double>() < 0 ||
            target->get<double>() > 100)
            return fail("made.target", "not a rating from 0 to 100 (" + found(*target) + ")");
        // Filled in only once the three values have passed. Names are non-empty by then, which
        // matters because MadeData::empty() judges by the names alone.
        out.family = family->get<std::string>();
        out.seed = seed->get<std::uint64_t>();
        out.target = target->get<float>();
        return true;
    }

    bool level(const Json& doc, LevelData& out) {
        if (!doc.is_object()) return fail("", "not a level object (" + found(doc) + ")");
        if (!onlyKeys(doc, "", {"format", "title", "pack", "made", "tubes", "hint", "tutorial"})) return false;

        const Json* format = require(doc, "", "format");
        if (!format) return false;
        if (!format->is_number_integer()) return fail("format", "not a version number (" + found(*format) + ")");
        if (format->get<std::int64_t>() != kLevelFormatVersion) {
            return fail("format", "unknown format version " + format->dump() + " (this build reads " +
                                      std::to_string(kLevelFormatVersion) + ")");
        }
        if (const Json* title = find(doc, "title")) {
            if (!title->is_string()) return fail("title", "not a string (" + found(*title) + ")");
            out.title = title->get<std::string>();
        }
        if (const Json* pack = find(doc, "pack")) {
            if (!pack->is_string()) return fail("pack", "not a string (" + found(*pack) + ")");
            out.pack = pack->get<std::string>();
        }
        if (const Json* made = find(doc, "made")) {
            // The local variable hides the method of the same name, hence the explicit this.
            if (!this->made(*made, out.made)) return false;
        }

        const Json* tubes = require(doc, "", "tubes");
        if (!tubes) return false;
        if (!tubes->is_array()) return fail("tubes", "not a list of tubes (" + found(*tubes) + ")");
        if (tubes->empty()) return fail("tubes", "no tubes");
        // Taken before the first tube is read, so neighbour lists can be checked against tubes
        // that come later in the file. The hint steps below use the same count.
        const std::size_t count = tubes->size();
        out.tubes.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (!tube((*tubes)[i], Field("tubes").element(i), count, out.tubes[i])) return false;
        }

        if (const Json* hint = find(doc, "hint")) {
            if (!hint->is_array()) return fail("hint", "not a list of steps (" + found(*hint) + ")");
            out.hint.resize(hint->size());
            for (std::size_t k = 0; k < hint->size(); ++k) {
                if (!step((*hint)[k], Field("hint").element(k), count, out.hint[k].tube, out.hint[k].comingFromOne))
                    return false;
            }
        }

        // Comes after the hint, whose step count the guides are compared with. The presence of the
        // object marks the figure as a tutorial; there is no separate flag. With no hint and an
        // empty guide list the counts agree, 0 and 0, and the level is accepted.
        if (const Json* tutorial = find(doc, "tutorial")) {
            if (!tutorial->is_object()) return fail("tutorial", "not an object (" + found(*tutorial) + ")");
            if (!onlyKeys(*tutorial, "tutorial", {"guides"})) return false;
            const Json* guides = require(*tutorial, "tutorial", "guides");
            if (!guides) return false;
            if (!guides->is_array()) return fail("tutorial.guides", "not a list of paths (" + found(*guides) + ")");
            out.tutorial = true;
            out.guides.resize(guides->size());
            for (std::size_t g = 0; g < guides->size(); ++g) {
                if (!points((*guides)[g], Field("tutorial.guides").element(g), 2, out.guides[g])) return false;
            }
            // The tutorial hand follows one guide per hint step; a missing one has no defined path.
            if (out.guides.size() != out.hint.size()) {
                return fail("tutorial.guides", std::to_string(out.guides.size()) + " guide paths for " +
                                                   std::to_string(out.hint.size()) + " hint steps");
            }
        }
        return true;
    }

private:
    std::string file_;
};

// Shortest text that reads back as the same float; no "-0". (The web toolchain's library has no
// floating-point to_chars, so the shortest precision is searched for.)
std::string formatNumber(float v) {
    // Negative zero compares equal to zero, so it is caught here too.
    if (v == 0) return "0";
    char buf[32];
    // Nine significant digits are enough to give back any finite float, so the last try needs no
    // fallback. 0.1f stops at one digit as 0.1, and 12 at two. 10 also stops at one digit, but as
    // 1e+01, which is valid JSON though not an integer; that is why indices and seeds are written
    // with to_string instead.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

std::string formatPoint(const Vec3& p) {
    std::string s = "[";
    s.append(formatNumber(p.x)).append(", ").append(formatNumber(p.y));
    // The reader puts 0 for a missing z, so leaving it out loses nothing and flat figures stay
    // short.
    if (p.z != 0) s.append(", ").append(formatNumber(p.z));
    return s.append("]");
}

std::string formatPoints(const std::vector<Vec3>& pts) {
    std::string s = "[";
    for (std::size_t i = 0; i < pts.size(); ++i) s.append(i ? ", " : "").append(formatPoint(pts[i]));
    return s.append("]");
}

std::string formatStep(int tube, bool comingFromOne) {
    return "{\"tube\": " + std::to_string(tube) + ", \"comingFromOne\": " + (comingFromOne ? "true" : "false") + "}";
}

std::string formatNeighbours(const std::vector<NeighbourData>& list) {
    std::string s = "[";
    for (std::size_t i = 0; i < list.size(); ++i) s += (i ? ", " : "") + formatStep(list[i].tube, list[i].comingFromOne);
    return s + "]";
}

}  // namespace

// The field is empty when the problem concerns the whole document, such as a syntax error or a
// file that cannot be read.
std::string LevelError::message() const {
    if (field.empty()) return file + ": " + what;
    return file + ": " + field + ": " + what;
}

LevelLoad parseLevel(std::string_view text, const std::string& fileName) {
    LevelLoad load;
    // Comes before the parse, so an over-deep document is refused before a tree is built from it.
    if (!jsonDepthWithin(text)) {
        load.error = LevelError{fileName, "", "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
        return load;
    }
    // Exceptions are turned off here: bad text gives a discarded value, and only then is the
    // slower pass for the message run.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        load.error = LevelError{fileName, "", syntaxMessage(text)};
        return load;
    }
    Reader reader(fileName);
    // Filled on the side and moved into the result only on success. The reader writes values as it
    // goes, so after a failure this may be half filled, and it is dropped.
    LevelData data;
    data.file = fileName;
    if (!reader.level(doc, data)) {
        load.error = reader.error;
        return load;
    }
    load.level = std::move(data);
    return load;
}

namespace {
// loadLevelFile, adding the bytes it read to `bytes`.
LevelLoad loadCounting(const std::string& path, std::size_t& bytes) {
    // The bare name goes into both the error messages and LevelData::file, so the folder part of
    // the path appears in neither.
    const std::string name = fileNameOf(path);
    LevelLoad load;
    std::string text;
    const FileRead read = readFile(path, kMaxLevelFileBytes, text);
    // Added before the outcome is looked at, so that whatever text a failed read left also counts
    // towards the caller's limit.
    bytes += text.size();
    switch (read) {
        case FileRead::Ok: return parseLevel(text, name);
        case FileRead::Missing: load.error = LevelError{name, "", "no such file"}; break;
        case FileRead::TooLarge: load.error = LevelError{name, "", "larger than a level file can be"}; break;
        case FileRead::Unreadable: load.error = LevelError{name, "", "cannot be read"}; break;
    }
    return load;
}
}  // namespace

LevelLoad loadLevelFile(const std::string& path) {
    std::size_t bytes = 0;
    return loadCounting(path, bytes);
}

std::string writeLevel(const LevelData& level) {
    std::string out = "{\n";
    out += "  \"format\": " + std::to_string(kLevelFormatVersion) + ",\n";
    // Replacing bad UTF-8 instead of the default error keeps the writer from ever throwing.
    out += "  \"title\": " + Json(level.title).dump(-1, ' ', false, Json::error_handler_t::replace) + ",\n";
    // Left out when empty, unlike the title, which is written even as an empty string. The reader
    // takes both forms.
    if (!level.pack.empty())
        out += "  \"pack\": " + Json(level.pack).dump(-1, ' ', false, Json::error_handler_t::replace) + ",\n";
    // Picture and family are written as alternatives, picture first, since the reader refuses a
    // record that holds both. With both names empty the key is left out, and it reads back as an
    // empty record.
    if (!level.made.picture.empty()) {
        out += "  \"made\": {\"picture\": " + Json(level.made.picture).dump(-1, ' ', false, Json::error_handler_t::replace) + "},\n";
    } else if (!level.made.family.empty()) {
        out += "  \"made\": {\"family\": " + Json(level.made.family).dump(-1, ' ', false, Json::error_handler_t::replace) +
               ", \"seed\": " + std::to_string(level.made.seed) + ", \"target\": " + formatNumber(level.made.target) + "},\n";
    }
    out += "  \"tubes\": [\n";
    for (std::size_t i = 0; i < level.tubes.size(); ++i) {
        const TubeData& t = level.tubes[i];
        out += "    {\n";
        out.append("      \"kind\": \"").append(t.kind == SplineKind::Linear ? "linear" : "catmullrom").append("\",\n");
        out.append("      \"closed\": ").append(t.closed ? "true" : "false").append(",\n");
        out.append("      \"radius\": ").append(formatNumber(t.radius)).append(",\n");
        out.append("      \"points\": ").append(formatPoints(t.points)).append(",\n");
        out.append("      \"toStartFromZero\": ").append(formatNeighbours(t.toStartFromZero)).append(",\n");
        out.append("      \"toStartFromOne\": ").append(formatNeighbours(t.toStartFromOne)).append("\n");
        // JSON allows no comma after the last item, so the final tube goes without one.
        out.append("    }").append(i + 1 < level.tubes.size() ? "," : "").append("\n");
    }
    out += "  ],\n";
    out += "  \"hint\": [";
    for (std::size_t k = 0; k < level.hint.size(); ++k) {
        out.append(k ? ",\n    " : "\n    ").append(formatStep(level.hint[k].tube, level.hint[k].comingFromOne));
    }
    out += level.hint.empty() ? "]" : "\n  ]";
    if (level.tutorial) {
        out += ",\n  \"tutorial\": {\n    \"guides\": [";
        for (std::size_t g = 0; g < level.guides.size(); ++g) {
            out.append(g ? ",\n      " : "\n      ").append(formatPoints(level.guides[g]));
        }
        out.append(level.guides.empty() ? "]" : "\n    ]").append("\n  }");
    }
    out += "\n}\n";
    return out;
}

bool saveLevelFile(const LevelData& level, const std::string& path, std::string* error) {
    // The caller may pass no error string. On success the string is left as it was.
    auto failWith = [&](const std::string& what) {
        if (error) *error = fileNameOf(path) + ": " + what;
        return false;
    };
    const std::string text = writeLevel(level);
    // Lies beside the target, so the rename stays within one folder and replaces the old file in a
    // single step. Until then the old level is untouched, and a failed save leaves it in place.
    const std::string temp = path + ".tmp";
    // A fresh temporary: a leftover is removed, and anything that appears at the name meanwhile
    // (a planted link above all) makes the create fail rather than be followed.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return failWith("cannot be written");
    bool written = true;
    // A write may take only part of the data, so the loop goes on from where it stopped. An
    // interrupted call is simply repeated; a result of zero counts as failure, since retrying it
    // could loop forever.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            written = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts as much as that
    // of the writes. It has to be known before the rename, or a damaged file could replace a good
    // one.
    if (::close(fd) != 0) written = false;
    if (!written) {
        ::unlink(temp.c_str());
        return failWith("cannot be written");
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        ::unlink(temp.c_str());
        return failWith("cannot be replaced (" + ec.message() + ")");
    }
    return true;
}

namespace {

// Text order, except that runs of digits compare as numbers (shorter run first, then by digit).
bool naturalLess(const std::string& a, const std::string& b) {
    // Tests plain ASCII digits, so the result does not depend on the locale or on the sign of
    // char.
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei])) ++ei;
            while (ej < b.size() && digit(b[ej])) ++ej;
            // Leading zeros are dropped for the comparison, down to one digit, so 007 compares as
            // 7 and 000 as 0.
            std::string_view na(a.data() + i, ei - i), nb(b.data() + j, ej - j);
            while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
            while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // order by their digits. So 99 comes before 100 because 2 < 3. The digits are not
            // converted, so a very long run cannot overflow.
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            // Equal numbers may differ in length, as 07 and 7 do, so each side skips its own run.
            i = ei, j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i, ++j;
    }
    // One name has run out here, and the one with less left goes first: level1 before level1b.
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    // Reached when the names differ at most in leading zeros, such as level01 and level1. Plain
    // text order settles it; as ties their order after the sort would be unspecified.
    return a < b;
}

}  // namespace

LevelFolderReader::LevelFolderReader(const std::string& dir) {
    std::error_code ec;
    std::vector<std::pair<std::string, std::string>> files;  // name, path
    fs::directory_iterator it(dir, ec);
    if (ec) {
        folder_.errors.push_back({dir, "", "cannot read the folder (" + ec.message() + ")"});
        return;
    }
    // A failed increment sets ec and turns the iterator into the end one, so the loop can finish
    // with an error pending. The check after the loop catches this, and a partial listing is
    // dropped.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path& p = it->path();
        if (p.extension() == ".json") files.emplace_back(p.filename().string(), p.string());
    }
    if (ec) {
        folder_.errors.push_back({dir, "", "cannot read the folder (" + ec.message() + ")"});
        return;
    }
    // Numbers in names compare by value, so level100 follows level99 rather than level10.
    // The names are taken once: making them anew in each comparison was most of the listing's time.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return naturalLess(a.first, b.first); });
    // An empty folder is reported as an error under the folder's own name, not passed over as a
    // set of no levels.
    if (files.empty()) folder_.errors.push_back({dir, "", "no level files (*.json)"});
    for (auto& f : files) files_.push_back(std::move(f.second));
}

bool LevelFolderReader::readSome(std::size_t count, std::size_t byteLimit) {
    std::size_t bytes = 0;
    // The byte limit is tested before a file and not during it, so the file that crosses it is
    // still read whole. With a limit of 100 and files of 60 bytes, two are read: the count stands
    // at 60 before the second and at 120 before the third. A positive limit therefore always lets
    // at least one file through, and the reading moves on.
    for (; count > 0 && next_ < files_.size() && bytes < byteLimit; --count, ++next_) {
        LevelLoad load = loadCounting(files_[next_], bytes);
        if (load.ok()) {
            places_.emplace_back(std::move(load.level));
        } else {
            folder_.errors.push_back(*load.error);
            places_.emplace_back();
        }
    }
    return done();
}

LevelFolder LevelFolderReader::finish(BadLevel bad) {
    while (!readSome(files_.size())) {
    }
    // Hands the gathered errors over and leaves an empty folder behind. The read position is not
    // set back, so the reader serves for one pass.
    LevelFolder folder = std::move(folder_);
    folder_ = {};
    for (std::size_t i = 0; i < places_.size(); ++i) {
        if (places_[i]) {
            folder.levels.push_back(*places_[i]);
            continue;
        }
        if (bad == BadLevel::Leave) continue;
        // The nearest good figure before the bad file, else after it.
        const std::optional<LevelData>* near = nullptr;
        for (std::size_t j = i; j-- > 0 && !near;)
            if (places_[j] && !places_[j]->tutorial) near = &places_[j];
        for (std::size_t j = i + 1; j < places_.size() && !near; ++j)
            if (places_[j] && !places_[j]->tutorial) near = &places_[j];
        // With no ordinary figure in the folder the gap stays, and later levels move up by one.
        if (!near) continue;
        LevelData standIn = **near;
        standIn.file = fileNameOf(files_[i]);
        standIn.title = "stand-in for " + standIn.file;
        folder.levels.push_back(std::move(standIn));
        // Records the index in the finished list, which can be lower than the file's index when
        // earlier gaps were left open.
        folder.standIns.push_back(folder.levels.size() - 1);
    }
    places_.clear();
    return folder;
}

LevelFolder loadLevelFolder(const std::string& dir, BadLevel bad) { return LevelFolderReader(dir).finish(bad); }

}  // namespace qs
