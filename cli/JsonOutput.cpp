/*
 * Writes a JSON array piece by piece, so that no more than one object is held as text at a time.
 * add puts the separator in front of its object and finish closes the array. Strings pass through
 * withExactBytes before the dump, because the dump replaces invalid bytes and their values would
 * be lost.
 */
#include "cli/JsonOutput.h"

#include "cli/TextOutput.h"

namespace zav::cli {
namespace {

std::string hexOf(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const char c : bytes) {
        // char may be signed, and a byte such as 0xE9 would then give a negative index; as
        // unsigned it yields "e9".
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 0xF];
    }
    return hex;
}

bool hasInvalidString(const nlohmann::ordered_json& object)
{
    // Looks at the object's own fields, not inside nested arrays or objects; invalid strings there
    // get the replacement character without a hex field.
    for (const auto& [key, value] : object.items())
        if (value.is_string() && !isValidUtf8(value.get_ref<const std::string&>()))
            return true;
    return false;
}

} // namespace

nlohmann::ordered_json withExactBytes(const nlohmann::ordered_json& object)
{
    if (!object.is_object() || !hasInvalidString(object))
        return object;
    nlohmann::ordered_json exact = nlohmann::ordered_json::object();
    for (const auto& [key, value] : object.items()) {
        // ordered_json keeps the order of insertion, so the hex field lands right after the field
        // it belongs to.
        exact[key] = value;
        if (value.is_string() && !isValidUtf8(value.get_ref<const std::string&>()))
            exact[key + "_hex"] = hexOf(value.get_ref<const std::string&>());
    }
    return exact;
}

void JsonArrayWriter::add(const nlohmann::ordered_json& object)
{
    // Inside the array each line of the object is indented two spaces further; no
    // string holds a raw line break (JSON escapes it), so every '\n' starts a line.
    const std::string text =
        withExactBytes(object).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    out_ << (empty_ ? "[\n  " : ",\n  ");
    empty_ = false;
    std::size_t from = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
        out_.write(text.data() + from, static_cast<std::streamsize>(at + 1 - from));
        out_ << "  ";
        from = at + 1;
    }
    out_.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
}

void JsonArrayWriter::finish()
{
    // The destructor calls this as well, so an explicit finish must not lead to a second closing
    // bracket.
    if (finished_)
        return;
    finished_ = true;
    out_ << (empty_ ? "[]\n" : "\n]\n");
}

} // namespace zav::cli
