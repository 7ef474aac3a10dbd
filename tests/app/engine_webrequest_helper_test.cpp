/*
 * Pins down the request built from bytes, text or a JSON value: a POST that carries the bare
 * payload and, for bytes and text, no headers.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/cache/engine_webrequest_helper.h"

namespace VornTools::WebTools {
namespace {

TEST(EngineWebrequestHelperTest, ARawPostCarriesItsBodyAsGivenAndNoContentType) {
    const std::vector<std::uint8_t> bytes{0x61, 0x62, 0x63};
    // The third text starts with a UTF-8 byte order mark, which must be gone from the body. Its
    // literal is split because a, b and c are hex digits and would be read as part of the \xBF
    // escape.
    const std::vector<Engine::HttpRequest> posts{
        EngineWebrequestHelper::CreateRawPost("http://127.0.0.1/route", std::span(bytes)),
        EngineWebrequestHelper::CreateRawPost("http://127.0.0.1/route", "abc"),
        EngineWebrequestHelper::CreateRawPost("http://127.0.0.1/route", std::string("\xEF\xBB\xBF"
                                                                                    "abc")),
    };
    for (const Engine::HttpRequest& post : posts) {
        EXPECT_EQ(post.method, Engine::HttpMethod::Post);
        EXPECT_EQ(post.url, "http://127.0.0.1/route");
        EXPECT_EQ(post.body, "abc");
        EXPECT_TRUE(post.headers.empty());
    }
    const Engine::Json object = {{"locations", {{2.35, 48.85}}}, {"range", {600}}};
    EXPECT_EQ(EngineWebrequestHelper::CreateRawPost("http://127.0.0.1/route", object).body,
              R"({"locations":[[2.35,48.85]],"range":[600]})");
}

}  // namespace
}  // namespace VornTools::WebTools
