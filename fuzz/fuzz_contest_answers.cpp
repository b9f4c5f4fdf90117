// The contest server's answers to a log-in and to an upload come from anywhere: each is a JSON
// answer read into an outcome, and what reaches the user (the server's own words) is printable,
// UTF-8 and short; a session token is kept only when it is printable and bounded.
#include <cstdint>
#include <string>

#include "awards/AwardsAPI.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/Utf8.h"

using namespace skyvela;
using skyvela::fuzz::fail;

namespace {

void checkShown(const std::optional<platform::Error>& error) {
    if (!error) return;
    const std::string& text = error->localizedDescription;
    if (text.empty()) fail("an error says nothing");
    if (!platform::isValidUtf8(text)) fail("an error shown is not UTF-8");
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n') fail("an error shown holds a control character");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    skyvela::fuzz::FuzzInput in(data, size);
    const long status = static_cast<long>(in.inRange(0, 999));
    const std::string body = in.rest();
    std::optional<platform::Error> parseError;
    const auto json = AwardsAPI::parseAnswer(body, parseError);
    if (!json) {
        if (!parseError) fail("an answer that is no JSON gives no error");
        checkShown(parseError);
        return 0;
    }
    std::string token = "unchanged";
    const auto login = AwardsAPI::readLoginAnswer(*json, status, token);
    checkShown(login);
    if (login) {
        if (token != "unchanged") fail("a refused log-in kept a token");
    } else {
        if (token.empty() || token.size() > AwardsAPI::kMaximumTokenLength) fail("a token kept is empty or unbounded");
        for (const char c : token)
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) fail("a token kept is not printable");
        if (status < 200 || status > 299) fail("a log-in answered with a failure status succeeded");
    }
    const auto upload = AwardsAPI::readUploadAnswer(*json, status);
    checkShown(upload);
    if (!upload && (status < 200 || status > 299)) fail("an upload answered with a failure status succeeded");
    return 0;
}
