// A card's source: the whole card as JSON.
#include "card/file/card_source.h"
#include "base/gbk_paths.h"
#include "card/model/card_layout.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using nlohmann::json;

namespace {

// The exact value the "format" field must hold for a JSON text to count as a card's source;
// readCardSource checks it before any other field.
constexpr const char* kFormat = "tarvokdiy card";
constexpr int kMaxEdge = 32627;
// The longest face name a font may carry, the same bound fontRecordOf keeps when it copies a face
// into its record.
constexpr size_t kMaxFaceBytes = 31;
constexpr size_t kMaxOffsetTextBytes = 64;

// Keys in CardField order, so kTextKeys[i] names card.texts[i]; the font and offset keys follow
// FontRow and OffsetPair in the same way. Both writer and reader index these tables, so reordering
// a table changes which field each key names on both sides.
const char* const kTextKeys[kCardFields] = {"title",      "name",       "skill1Name",
                                            "skill1Note", "skill2Name", "skill2Note"};
const char* const kFontKeys[kFontRows] = {"title", "name", "skill", "note"};
const char* const kOffsetKeys[kOffsetPairs] = {"title", "name"};

// Whether brackets nest deeper than `most` outside strings: checked before parsing, which
// would otherwise follow any depth on the stack.
bool nestsDeeperThan(std::string_view text, int most) {
    // Brackets inside strings are not counted, and a backslash skips the character after it, so an
    // escaped quote does not end the string. Example: with most 8, nine opening brackets in a row
    // return true at the ninth; each closing bracket lowers the count again.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > most) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// A face with no UTF-8 form clears *ok and is written empty. Nothing sets *ok back to true, so one
// flag covers every font. The four flag bytes are written as booleans, so any nonzero byte reads
// back as 1.
json fontJson(const CardFont& f, const TextCodec& codec, bool* ok) {
    const std::optional<std::string> face = codec.toUtf8(f.face);
    *ok = *ok && face.has_value();
    return json{{"face", face.value_or("")},
                {"height", f.height},
                {"width", f.width},
                {"escapement", f.escapement},
                {"orientation", f.orientation},
                {"weight", f.weight},
                {"italic", f.italic != 0},
                {"underline", f.underline != 0},
                {"strikeOut", f.strikeOut != 0},
                {"charSet", f.charSet},
                {"outPrecision", f.outPrecision},
                {"clipPrecision", f.clipPrecision},
                {"quality", f.quality},
                {"pitchAndFamily", f.pitchAndFamily}};
}

// Reads fields out of one JSON object, remembering the first that is missing or wrong.
class Fields {
public:
    // Every Fields made through object() shares one fault string through the pointer, and path_ is
    // the dotted prefix that names the fault's full place. Example: top "" becomes "fonts." and
    // then "fonts.title.", so a weight of 1200 sets the fault to "fonts.title.weight".
    Fields(const json& object, std::string path, std::string* fault)
        : object_(object), path_(std::move(path)), fault_(fault) {}

    bool ok() const { return fault_->empty(); }

    const json* child(const char* key) {
        // Once any field has failed, every later lookup returns nullptr and leaves the fault
        // alone. Later reads then return their defaults, and only the first fault is kept.
        if (!ok()) {
            return nullptr;
        }
        const auto it = object_.find(key);
        if (it == object_.end()) {
            fail(key);
            return nullptr;
        }
        return &*it;
    }
    Fields object(const char* key) {
        const json* c = child(key);
        if (c && !c->is_object()) {
            fail(key);
        }
        // A child that is missing or is not an object gives Fields over a shared empty object. Its
        // fault is already set, so reads from it add nothing.
        static const json empty = json::object();
        return Fields(c && c->is_object() ? *c : empty, path_ + key + ".", fault_);
    }
    int64_t integer(const char* key, int64_t least, int64_t most) {
        const json* c = child(key);
        if (!c) {
            return least;
        }
        // is_number_integer also accepts unsigned values, and one above INT64_MAX is refused
        // before get<int64_t> reads it. Floats such as 3.0 are refused too.
        if (!c->is_number_integer() ||
            (c->is_number_unsigned() && c->get<uint64_t>() > uint64_t(INT64_MAX))) {
            fail(key);
            // On failure the result is `least`, a value in range, so the callers' narrowing casts
            // stay within their types.
            return least;
        }
        const int64_t v = c->get<int64_t>();
        if (v < least || v > most) {
            fail(key);
            return least;
        }
        return v;
    }
    double number(const char* key, double least, double most) {
        const json* c = child(key);
        if (!c || !c->is_number() || !std::isfinite(c->get<double>()) || c->get<double>() < least ||
            c->get<double>() > most) {
            // A missing key has already failed inside child; this records only a present value
            // that is not a finite number in range.
            if (c) {
                fail(key);
            }
            return least;
        }
        return c->get<double>();
    }
    bool flag(const char* key) {
        const json* c = child(key);
        if (c && !c->is_boolean()) {
            fail(key);
        }
        return c && c->is_boolean() && c->get<bool>();
    }
    // A text in the program's code page, at most `most` bytes long.
    std::string text(const char* key, size_t most, const TextCodec& codec) {
        const json* c = child(key);
        if (!c) {
            return {};
        }
        // The UTF-8 length is first held to four times the code-page limit, so an oversized string
        // is refused before any conversion. The converted length is then checked exactly against
        // `most`.
        if (!c->is_string() || c->get_ref<const std::string&>().size() > 4 * most) {
            fail(key);
            return {};
        }
        std::optional<std::string> gbk = codec.fromUtf8(c->get_ref<const std::string&>());
        if (!gbk || gbk->size() > most) {
            fail(key);
            return {};
        }
        return std::move(*gbk);
    }
    void fail(const char* key) {
        // Only the first fault is recorded; later ones are dropped.
        if (ok()) {
            *fault_ = path_ + key;
        }
    }

private:
    const json& object_;
    std::string path_;
    std::string* fault_;
};

CardFont readFont(Fields f, const TextCodec& codec) {
    CardFont font;
    font.face = f.text("face", kMaxFaceBytes, codec);
    font.height = static_cast<int32_t>(f.integer("height", INT32_MIN, INT32_MAX));
    font.width = static_cast<int32_t>(f.integer("width", INT32_MIN, INT32_MAX));
    font.escapement = static_cast<int32_t>(f.integer("escapement", INT32_MIN, INT32_MAX));
    font.orientation = static_cast<int32_t>(f.integer("orientation", INT32_MIN, INT32_MAX));
    font.weight = static_cast<int32_t>(f.integer("weight", 0, 1000));
    font.italic = f.flag("italic");
    font.underline = f.flag("underline");
    font.strikeOut = f.flag("strikeOut");
    font.charSet = static_cast<uint8_t>(f.integer("charSet", 0, 255));
    font.outPrecision = static_cast<uint8_t>(f.integer("outPrecision", 0, 255));
    font.clipPrecision = static_cast<uint8_t>(f.integer("clipPrecision", 0, 255));
    font.quality = static_cast<uint8_t>(f.integer("quality", 0, 255));
    font.pitchAndFamily = static_cast<uint8_t>(f.integer("pitchAndFamily", 0, 255));
    return font;
}

} // namespace

// Every text is converted to UTF-8, and ok is cleared by any text that fails. The JSON is still
// built, but the result is then empty. An empty portrait is written as null, which readCardSource
// reads as no portrait.
std::string writeCardSource(const Card& card, const TextCodec& codec) {
    bool ok = true;
    json texts = json::object();
    for (size_t i = 0; i < kCardFields; ++i) {
        const std::optional<std::string> t = codec.toUtf8(card.texts[i]);
        ok = ok && t.has_value();
        texts[kTextKeys[i]] = t.value_or("");
    }
    json fonts = json::object();
    for (size_t i = 0; i < kFontRows; ++i) {
        fonts[kFontKeys[i]] = fontJson(card.fonts[i], codec, &ok);
    }
    json offsets = json::object();
    for (size_t i = 0; i < kOffsetPairs; ++i) {
        const std::optional<std::string> t = codec.toUtf8(card.offsets[i].text);
        ok = ok && t.has_value();
        offsets[kOffsetKeys[i]] = {{"text", t.value_or("")}, {"left", card.offsets[i].left}};
    }
    json portrait = nullptr;
    if (!card.portrait.empty()) {
        const std::optional<std::string> name = codec.toUtf8(fileNameOf(card.portrait.path));
        ok = ok && name.has_value();
        const PictureView& v = card.portrait.view;
        portrait = {
            {"fileName", name.value_or("")},
            {"bytes", card.portrait.bytes->size()},
            {"view", {{"stretched", v.stretched}, {"scale", v.scale}, {"left", v.left}, {"top", v.top}}}};
    }
    const json source = {{"format", kFormat},     {"version", kCardSourceVersion},
                         {"texts", texts},        {"fonts", fonts},
                         {"offsets", offsets},    {"camp", card.camp},
                         {"health", card.health}, {"portrait", portrait}};
    return ok ? source.dump(1) : std::string();
}

CardSource readCardSource(std::string_view text, const TextCodec& codec) {
    CardSource out;
    // The checks run cheapest first: length, then nesting depth, then parsing. With exceptions
    // off, a parse failure gives a discarded value instead of throwing.
    if (text.size() > kMaxSourceBytes) {
        out.error = CardSource::Error::TooLarge;
        return out;
    }
    if (nestsDeeperThan(text, kMaxSourceDepth)) {
        out.error = CardSource::Error::TooDeep;
        return out;
    }
    const json source = json::parse(text.begin(), text.end(), nullptr, false);
    if (source.is_discarded()) {
        out.error = CardSource::Error::NotJson;
        return out;
    }
    const auto format = source.is_object() ? source.find("format") : source.end();
    if (!source.is_object() || format == source.end() || *format != kFormat) {
        out.error = CardSource::Error::NotACard;
        return out;
    }
    std::string fault;
    Fields top(source, "", &fault);
    const int64_t version = top.integer("version", 1, INT32_MAX);
    // Only a present, valid version is compared. A missing or bad version leaves a fault, so
    // reading continues through defaults and ends as BadField naming "version".
    if (top.ok() && version > kCardSourceVersion) {
        out.error = CardSource::Error::NewerVersion;
        return out;
    }

    // Every field below is required. Any fault discards this card, so defaults only fill the
    // places that failed reads return.
    Card card = defaultCard();
    Fields texts = top.object("texts");
    for (size_t i = 0; i < kCardFields; ++i) {
        card.texts[i] = texts.text(kTextKeys[i], kMaxTextBytes, codec);
    }
    Fields fonts = top.object("fonts");
    for (size_t i = 0; i < kFontRows; ++i) {
        card.fonts[i] = readFont(fonts.object(kFontKeys[i]), codec);
    }
    Fields offsets = top.object("offsets");
    for (size_t i = 0; i < kOffsetPairs; ++i) {
        Fields o = offsets.object(kOffsetKeys[i]);
        card.offsets[i].text = o.text("text", kMaxOffsetTextBytes, codec);
        card.offsets[i].left = static_cast<int>(o.integer("left", -kMaxEdge, kMaxEdge));
    }
    card.camp = static_cast<int>(top.integer("camp", 0, 2));
    card.health = static_cast<int>(top.integer("health", 0, 1));
    // The key must be present: null means no portrait, and a missing key fails as "portrait".
    const json* portrait = top.child("portrait");
    if (portrait && !portrait->is_null()) {
        if (!portrait->is_object()) {
            top.fail("portrait");
        } else {
            // The portrait object comes from child rather than object(), so its Fields is built
            // here on the same fault string, with the prefix "portrait.".
            Fields p(*portrait, "portrait.", &fault);
            card.portrait.path = p.text("fileName", kMaxTextBytes, codec);
            // The least is 1, matching CardPortrait::empty, which treats zero bytes as no
            // portrait.
            out.portraitBytes = static_cast<uint64_t>(p.integer("bytes", 1, INT64_MAX));
            Fields v = p.object("view");
            PictureView& view = card.portrait.view;
            view.stretched = v.flag("stretched");
            view.scale = v.number("scale", 0, 1e6);
            view.left = v.number("left", -1e9, 1e9);
            view.top = v.number("top", -1e9, 1e9);
            out.hasPortrait = true;
        }
    }
    // Only a source with no fault at all yields a card. On BadField, `card` stays as constructed
    // and `field` holds the first fault's dotted path.
    if (!fault.empty()) {
        out.error = CardSource::Error::BadField;
        out.field = fault;
        return out;
    }
    out.card = std::move(card);
    out.error = CardSource::Error::None;
    return out;
}
