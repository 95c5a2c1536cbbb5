#include "engine/json_error.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Accepts every value and keeps the message of the first fault, where the parser would throw.
struct FaultCatcher : nlohmann::json::json_sax_t {
    std::string message;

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
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::json::exception& fault) override {
        message = fault.what();
        return false;
    }
};

}  // namespace

std::string JsonParseError(std::string_view text) {
    FaultCatcher catcher;
    nlohmann::json::sax_parse(text, &catcher);
    return catcher.message;
}

}  // namespace engine
