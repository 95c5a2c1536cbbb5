#include "engine/json_error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

// The message found without an exception is the one the throwing parser gives.
TEST(JsonParseError, TellsTheParsersOwnMessageAndNothingForJson) {
    for (const std::string text : {"", "{", R"({"Banner": [["B1", "id"])", "[1,]", "nul", "{} x"}) {
        std::string thrown;
        try {
            const auto parsed = nlohmann::json::parse(text);
            thrown = "no fault in " + parsed.dump();
        } catch (const nlohmann::json::exception& e) {
            thrown = e.what();
        }
        ASSERT_EQ(thrown.rfind("[json.exception", 0), 0u) << thrown;
        EXPECT_EQ(engine::JsonParseError(text), thrown) << text;
    }
    for (const std::string text : {"{}", "[1, 2.5, \"a\", null, true]", " {\"a\": {\"b\": []}} "})
        EXPECT_EQ(engine::JsonParseError(text), "") << text;
}
