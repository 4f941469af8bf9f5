#pragma once
// The one JSON document a command writes with --json: an array written one object at a
// time as results come, laid out as a whole document dumped at once would be.
//
// File names on the host need not be UTF-8, and JSON text must be. A string field that
// is not valid UTF-8 is written with each invalid byte as U+FFFD, and beside it a field
// of the same name and "_hex" holds its exact bytes, so that a script can still find
// the file ("path" and "path_hex").
#include <ostream>

#include <nlohmann/json.hpp>

namespace zav::cli {

class JsonArrayWriter {
  public:
    explicit JsonArrayWriter(std::ostream& out) : out_(out) {}
    ~JsonArrayWriter() { finish(); }
    JsonArrayWriter(const JsonArrayWriter&) = delete;
    JsonArrayWriter& operator=(const JsonArrayWriter&) = delete;

    void add(const nlohmann::ordered_json& object);
    // Ends the array; nothing more is written after.
    void finish();

  private:
    std::ostream& out_;
    bool empty_ = true;
    bool finished_ = false;
};

// `object` with a "<field>_hex" beside each string field that is not valid UTF-8.
nlohmann::ordered_json withExactBytes(const nlohmann::ordered_json& object);

} // namespace zav::cli
