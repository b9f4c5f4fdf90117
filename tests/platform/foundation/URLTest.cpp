// Parsed addresses: where a credential may go, and what a log may show of an address or of any
// outside text.
#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

TEST(URL, CredentialsGoOnlyOverHttpsOrToThisMachine) {
    const struct {
        const char* address;
        bool parses, credentials, loopback, safe;
        const char* host;
    } cases[] = {
        {"https://secure.example.org", true, false, false, true, "secure.example.org"},
        {"http://example.org", true, false, false, false, "example.org"},
        // A cut at the first ":" would read "localhost" here; the host is "otherhost".
        {"http://localhost:1@otherhost", true, true, false, false, "otherhost"},
        {"http://localhost:1@otherhost:8080/x", true, true, false, false, "otherhost"},
        {"https://user:secret@secure.example.org/", true, true, false, false, "secure.example.org"},
        {"https://user@secure.example.org/", true, true, false, false, "secure.example.org"},
        {"http://127.0.0.1:8080", true, false, true, true, "127.0.0.1"},
        {"http://127.255.1.2/", true, false, true, true, "127.255.1.2"},
        {"http://127.1/", true, false, true, true, nullptr},
        {"http://LocalHost/", true, false, true, true, nullptr},
        // A fully qualified "localhost." is looked up in the DNS: anyone may answer for it.
        {"http://LocalHost./", true, false, false, false, nullptr},
        {"http://localhost.:8080/", true, false, false, false, nullptr},
        {"http://127.0.0.1./", true, false, false, false, nullptr},
        {"http://[::1]:9000/", true, false, true, true, "[::1]"},
        {"http://[::2]/", true, false, false, false, "[::2]"},
        {"http://128.0.0.1/", true, false, false, false, "128.0.0.1"},
        {"http://localhost.example.org/", true, false, false, false, "localhost.example.org"},
        {"http://127.0.0.1.example.org/", true, false, false, false, "127.0.0.1.example.org"},
        {"ftp://127.0.0.1/", false, false, false, false, nullptr},
        {"127.0.0.1", false, false, false, false, nullptr},
        {"", false, false, false, false, nullptr},
        {"http://", false, false, false, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const auto url = URL::parse(c.address);
        ASSERT_EQ(url.has_value(), c.parses);
        if (!url) continue;
        EXPECT_EQ(url->hasCredentials(), c.credentials);
        EXPECT_EQ(url->isLoopback(), c.loopback);
        EXPECT_EQ(url->isSafeForCredentials(), c.safe);
        if (c.host) {
            EXPECT_EQ(url->host(), c.host);
        }
        EXPECT_EQ(url->string().find('@'), std::string::npos);
    }
    // A NUL byte cannot hide the rest of an address from the check.
    EXPECT_FALSE(URL::parse(std::string("https://ok.example.org\0@evil", 29)));
}

// A service's address is where its requests go, read as a person reads it: no user name, no
// query and no fragment that could make "https://evil.example#@geo.example/" look like
// geo.example; https, or plain http to this machine. Percent-encoding keeps a key's bytes inside
// the value it stands for.
TEST(URL, ServiceAddressesAreWhatTheyLookLike) {
    const struct {
        const char* address;
        const char* host;  // none: refused
    } cases[] = {
        {"https://geo.example/", "geo.example"},
        {"https://geo.example/api/v2", "geo.example"},
        {"http://127.0.0.1:8765/", "127.0.0.1"},
        {"https://evil.example#@geo.example/", nullptr},
        {"https://evil.example/#", nullptr},
        {"https://geo.example/?", nullptr},
        {"https://geo.example/?next=https://evil.example", nullptr},
        {"https://user@geo.example/", nullptr},
        {"https://:secret@geo.example/", nullptr},
        {"http://geo.example/", nullptr},
        {"ftp://geo.example/", nullptr},
        {"geo.example", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const auto url = URL::serviceAddress(c.address);
        ASSERT_EQ(url.has_value(), c.host != nullptr);
        if (url) {
            EXPECT_EQ(url->host(), c.host);
        }
    }
    EXPECT_EQ(URL::percentEncoded("k3y-_.~"), "k3y-_.~");
    EXPECT_EQ(URL::percentEncoded("a b&c=d#e/f?g@h%"), "a%20b%26c%3Dd%23e%2Ff%3Fg%40h%25");
    EXPECT_EQ(URL::percentEncoded("ключ"), "%D0%BA%D0%BB%D1%8E%D1%87");
}

TEST(URL, LogsShowHostAndPathOnly) {
    const struct { const char* address; const char* shown; } cases[] = {
        {"https://user:secret@host.example:8443/srtm3JSON?lat=1&token=t#frag", "https://host.example:8443/srtm3JSON"},
        {"http://127.0.0.1:80/timezoneJSON?username=me", "http://127.0.0.1:80/timezoneJSON"},
        // Not parsed: still cut before the "@" and the query.
        {"gopher://name:pw@host/path?x=1", "gopher://host/path"},
        {"name:pw@host/x", "host/x"},
        {"https://host/a\nFAKE LINE", "https://host/a\\nFAKE LINE"},
    };
    for (const auto& c : cases) EXPECT_EQ(URL::forLog(c.address), c.shown) << c.address;
}

TEST(URL, OutsideTextIsOneLogLine) {
    const struct { std::string in, out; } cases[] = {
        {"plain text, ünïcödé 東京 ✓", "plain text, ünïcödé 東京 ✓"},
        {"bad key\n2026-01-01 Skyvela: forged", "bad key\\n2026-01-01 Skyvela: forged"},
        {"a\r\tb\x1b[31mred\x7f", "a\\r\\tb\\x1b[31mred\\x7f"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"line\u2028sep\u2029para\u0085next", "line\\u2028sep\\u2029para\\u0085next"},
        {"bidi \u202etxt.exe\u2066x", "bidi \\u202etxt.exe\\u2066x"},
        {"broken \xc3 utf8 \xff\xfe \xed\xa0\x80", "broken \\xc3 utf8 \\xff\\xfe \\xed\\xa0\\x80"},
        {"cut \xe6\x9d", "cut \\xe6\\x9d"},
    };
    for (const auto& c : cases) {
        const std::string shown = escapedForLog(c.in);
        EXPECT_EQ(shown, c.out);
        for (unsigned char ch : shown) EXPECT_TRUE(ch >= 0x20 && ch != 0x7f) << shown;
    }
}
