#include "awards/AwardsAPI.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AwardsTestSupport.h"
#include "awards/AwardsError.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/URLError.h"
#include "platform/ui/Application.h"

using namespace skyvela;
using awardstest::ContestFixture;
using awardstest::waitFor;
using contest::ContestServer;

namespace {

struct Recorder : AwardsAPIDelegate {
    std::vector<float> fractions;
    std::vector<std::int64_t> sent;
    std::optional<std::optional<platform::Error>> outcome;
    int completions = 0;
    void awardsAPIUploadProgress(float f, std::int64_t s, std::int64_t) override {
        fractions.push_back(f);
        sent.push_back(s);
    }
    void awardsAPIUploadCompleteWithError(const std::optional<platform::Error>& e) override {
        outcome = e;
        ++completions;
    }
};

struct Attempt {
    std::shared_ptr<AwardsAPI> api = AwardsAPI::create();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::optional<std::optional<platform::Error>> login;

    Attempt() { api->setDelegate(recorder); }
    bool logIn() {
        api->loginWithCompletionBlock([this](const std::optional<platform::Error>& e) { login = e; });
        EXPECT_TRUE(waitFor([&] { return login.has_value(); }));
        return login && !*login;
    }
    void upload(const platform::Data& photo, const AwardsFields& fields = {{"caption", "Moonrise"}},
                const std::string& filename = "IMG_0001.JPG") {
        api->uploadImage(photo, filename, fields);
        EXPECT_TRUE(waitFor([&] { return recorder->outcome.has_value(); }));
    }
    std::string uploadError() const {
        return recorder->outcome && *recorder->outcome ? (*recorder->outcome)->localizedDescription : std::string("(none)");
    }
};

platform::Data photoBytes(std::size_t n) {
    platform::Data d(n);
    for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<std::uint8_t>((i * 131) ^ (i >> 7));
    return d;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

TEST(AwardsAPIWire, FormAndMultipartBodies) {
    // The log-in form: every byte but the unreserved ones is escaped, so "&", "=" and "+" stay data.
    EXPECT_EQ(AwardsAPI::formBody({{"username", "a&b=c+d"}, {"pw", "x y/é"}}), "username=a%26b%3Dc%2Bd&pw=x%20y%2F%C3%A9");

    const std::string B = AwardsAPI::makeBoundary();
    ASSERT_EQ(B.size(), 56u);
    EXPECT_EQ(B.substr(0, 27), std::string(27, '-'));
    EXPECT_EQ(B.find_first_not_of("0123456789", 27), std::string::npos);
    EXPECT_NE(B, AwardsAPI::makeBoundary());  // made afresh

    const platform::Data file = {0xFF, 0xD8, 0x00, 0xFF, 0xD9};
    const platform::Data body = AwardsAPI::multipartBody("B", {{"name", "Ann"}, {"cid", "1"}}, "p.jpg", file);
    const std::string text(body.begin(), body.end());
    EXPECT_EQ(text,
              "\r\n--B\r\n"
              "Content-Disposition: form-data; name=\"name\"\r\nContent-Type: application/json\r\n\r\nAnn\r\n--B\r\n"
              "Content-Disposition: form-data; name=\"cid\"\r\nContent-Type: application/json\r\n\r\n1\r\n--B\r\n"
              "Content-Disposition: form-data; name=\"fileupload\"; filename=\"p.jpg\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\n" +
                  std::string(file.begin(), file.end()) + "\r\n--B--\r\n");
    // The same body made in the photo's own buffer when room was kept behind it: no copy.
    const AwardsFields twoFields = {{"name", "Ann"}, {"cid", "1"}};
    platform::Data roomy;
    roomy.reserve(file.size() + AwardsAPI::multipartSpareBytes(twoFields, "p.jpg"));
    roomy.assign(file.begin(), file.end());
    const auto* buffer = roomy.data();
    const platform::Data inPlace = AwardsAPI::multipartBody("B", twoFields, "p.jpg", std::move(roomy));
    EXPECT_EQ(inPlace, body);
    EXPECT_EQ(inPlace.data(), buffer);
    EXPECT_EQ(AwardsAPI::multipartBody("B", twoFields, "p.jpg", platform::Data(file)), body);  // no room: copied

    // A boundary found in any part is never used: a caption cannot split the body.
    const std::string taken = std::string(27, '-') + std::string(29, '7');
    const std::string fresh = std::string(27, '-') + std::string(29, '3');
    std::vector<std::string> offers = {taken, taken, fresh};
    std::size_t next = 0;
    const auto chosen = AwardsAPI::boundaryFor({{"caption", "see\r\n--" + taken + "\r\n"}}, "p.jpg", file,
                                               [&] { return offers[next++]; });
    EXPECT_EQ(chosen, fresh);
    EXPECT_EQ(next, 3u);

    // The name as sent keeps every script's letters and spaces, and never ends the quoted name,
    // the header line or the folder it goes into.
    struct NameCase {
        std::string in, out;
    };
    std::string longName;
    for (int i = 0; i < 150; ++i) longName += "\u00e9";  // two bytes each
    const NameCase names[] = {
        {"IMG_0001.JPG", "IMG_0001.JPG"},
        {"夜空.jpg", "夜空.jpg"},
        {"Lac Léman au lever 2.jpg", "Lac Léman au lever 2.jpg"},
        {"a\"; name=\"x\r\n.jpg", "a_; name=_x__.jpg"},
        {"../../etc/passwd", "passwd"},
        {"C:\\Photos\\Nuit.jpg", "Nuit.jpg"},
        {"  .hidden night.jpg", "hidden night.jpg"},
        {".jpg", "photo.jpg"},
        {".png", "photo.png"},
        {"", "photo.jpg"},
        {"..", "photo.jpg"},
        {"\xff\xfe.jpg", "\ufffd\ufffd.jpg"},
        {longName + ".jpg", longName.substr(0, AwardsAPI::kMaximumFileNameBytes - 4) + ".jpg"},
    };
    for (const NameCase& c : names) EXPECT_EQ(AwardsAPI::safeFileName(c.in), c.out) << c.in;

    EXPECT_EQ(AwardsAPI::displayableServerText("Bad\x1b[31m\r\nphoto\x7f"), "Bad[31m photo");
    EXPECT_EQ(AwardsAPI::displayableServerText(std::string(1000, 'x')).size(), 300u);
    EXPECT_EQ(AwardsAPI::endpointURL("https://h/", "login"), "https://h/awards-backend/api/v1/api.php?request=login");
}

TEST(AwardsAPIBackend, LogInAndUploadOutcomes) {
    struct Case {
        const char* what;
        ContestServer::LoginMode login;
        const char* loginError;
        ContestServer::UploadMode upload;
        const char* uploadError;
        bool loginSucceeds;
        const char* expected;  // the error text or its start ("" for success)
        bool exact;
    };
    using L = ContestServer::LoginMode;
    using U = ContestServer::UploadMode;
    const Case cases[] = {
        {"accepted", L::Normal, "", U::Normal, "", true, "", true},
        {"refused with a reason", L::Normal, "", U::ErrorText, "Nope", true, "Nope", true},
        {"html page", L::Normal, "", U::Html500, "", true, "Can't parse response from server (", false},
        {"json 500 without error text", L::Normal, "", U::Json500Empty, "", true, "The contest server answered with HTTP status 500.", true},
        {"log-in html page", L::Html500, "", U::Normal, "", false, "Can't parse response from server (", false},
        {"log-in 401 with a token", L::Json401, "", U::Normal, "", false, "The contest server refused the log-in (HTTP 401).", true},
        {"log-in without token", L::NoToken, "", U::Normal, "", false, "The contest server sent no session token.", true},
        {"log-in refused with a reason", L::ErrorText, "Account closed", U::Normal, "", false, "Account closed", true},
        {"log-in answer over the cap", L::HugeAnswer, "", U::Normal, "", false, "Can't connect to server (", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContestFixture contest;
        contest.server().setLoginMode(c.login, c.loginError);
        contest.server().setUploadMode(c.upload, c.uploadError);
        Attempt attempt;
        const bool loggedIn = attempt.logIn();
        EXPECT_EQ(loggedIn, c.loginSucceeds);
        if (!loggedIn) {
            ASSERT_TRUE(attempt.login && *attempt.login);
            const platform::Error& e = **attempt.login;
            EXPECT_EQ(e.domain, AwardsErrorDomain);
            EXPECT_EQ(e.code, kAwardsErrorBackend);
            if (c.exact)
                EXPECT_EQ(e.localizedDescription, c.expected);
            else
                EXPECT_TRUE(startsWith(e.localizedDescription, c.expected)) << e.localizedDescription;
            EXPECT_TRUE(attempt.api->token().empty());
            EXPECT_EQ(contest.server().record().uploads, 0);
            continue;
        }
        EXPECT_EQ(attempt.api->token(), contest.server().issuedToken());
        attempt.upload(photoBytes(3000), {{"name", "Ann"}, {"caption", "Moon over --hills"}, {"cid", "1"}}, "夜空 über dem See.jpg");
        const auto record = contest.server().record();
        if (*c.expected == '\0') {
            EXPECT_FALSE(*attempt.recorder->outcome) << attempt.uploadError();
            ASSERT_EQ(record.lastUploadFields.size(), 4u);
            EXPECT_EQ(record.lastUploadFields[0].name, "token");
            EXPECT_EQ(record.lastUploadFields[2].value, "Moon over --hills");
            for (const auto& f : record.lastUploadFields) EXPECT_EQ(f.contentType, "application/json") << f.name;
            EXPECT_EQ(record.lastUploadFileName, "夜空 über dem See.jpg");  // as it is named, every letter
            EXPECT_EQ(record.lastUploadFile.size(), 3000u);
            // The log-in is a form of exactly the two pairs.
            EXPECT_EQ(record.lastLoginBody, "username=dev&pw=dev");
            EXPECT_EQ(record.lastLoginContentType, "application/x-www-form-urlencoded");
        } else if (c.exact) {
            EXPECT_EQ(attempt.uploadError(), c.expected);
        } else {
            EXPECT_TRUE(startsWith(attempt.uploadError(), c.expected)) << attempt.uploadError();
        }
        EXPECT_EQ(attempt.recorder->completions, 1);
        EXPECT_FALSE(attempt.api->isUploading());
        EXPECT_FALSE(platform::Application::shared().isIdleTimerDisabled());
    }
}

TEST(AwardsAPIBackend, CredentialsWithFormCharactersArriveIntact) {
    awardstest::ContestFixture contest;
    // The server's own account: the client sends the settings as they stand.
    contest::ContestServer strict(contest.folder().string(), "a&b=c+d", "p w%");
    strict.start();
    awardstest::setSetting(AwardsSettings::kBackendURLKey, strict.base());
    awardstest::setSetting(AwardsSettings::kLoginUsernameKey, "a&b=c+d");
    awardstest::setSetting(AwardsSettings::kLoginPasswordKey, "p w%");
    Attempt attempt;
    EXPECT_TRUE(attempt.logIn());
    EXPECT_EQ(strict.record().lastLoginBody, "username=a%26b%3Dc%2Bd&pw=p%20w%25");
}

TEST(AwardsAPIBackend, NoServiceSetUpFailsPlainly) {
    awardstest::setSetting(AwardsSettings::kBackendURLKey, "");
    Attempt attempt;  // no backend address
    EXPECT_FALSE(attempt.logIn());
    EXPECT_EQ((*attempt.login)->code, kAwardsErrorBackend);
    const std::string row = platform::localizedString("settings_service_contest_backend", "Common");
    EXPECT_NE((*attempt.login)->localizedDescription.find(row + " is not set"), std::string::npos)
        << (*attempt.login)->localizedDescription;
    // Plain http to another machine is no address for the log-in either, and the message says why.
    awardstest::setSetting(AwardsSettings::kBackendURLKey, "http://contest.example.com/");
    Attempt insecure;
    EXPECT_FALSE(insecure.logIn());
    EXPECT_NE((*insecure.login)->localizedDescription.find(row + " is refused"), std::string::npos);
    EXPECT_NE((*insecure.login)->localizedDescription.find("must be https"), std::string::npos);
}

TEST(AwardsAPIBackend, ProgressOnlyForTheUploadEndingAtOne) {
    ContestFixture contest;
    Attempt attempt;
    ASSERT_TRUE(attempt.logIn());
    EXPECT_TRUE(attempt.recorder->fractions.empty());  // nothing for the log-in
    attempt.upload(photoBytes(2 * 1024 * 1024));
    ASSERT_FALSE(*attempt.recorder->outcome) << attempt.uploadError();
    ASSERT_FALSE(attempt.recorder->fractions.empty());
    EXPECT_FLOAT_EQ(attempt.recorder->fractions.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(attempt.recorder->sent.begin(), attempt.recorder->sent.end()));
}

TEST(AwardsAPITransport, IdleLimitRedirectAndCancel) {
    {
        SCOPED_TRACE("a server that stops taking the photo, past the idle limit");
        ContestFixture contest(/*slowSocket=*/true);
        contest.server().setUploadMode(ContestServer::UploadMode::SlowRead);
        contest.server().setSlowReading(64 * 1024, 5000);
        Attempt attempt;
        ASSERT_TRUE(attempt.logIn());
        attempt.api->setUploadIdleTimeout(0.3);
        attempt.upload(photoBytes(6 * 1024 * 1024));
        EXPECT_TRUE(startsWith(attempt.uploadError(), "Can't connect to server (")) << attempt.uploadError();
        EXPECT_EQ((*attempt.recorder->outcome)->code, kAwardsErrorBackend);
    }
    {
        // Once the photo is sent whole, the idle limit is over: a server that takes longer than it
        // to answer has the answer's deadline, and when that passes too the photo may have
        // arrived (bytes coming in, a header line now and then, do not extend it).
        SCOPED_TRACE("an answer that does not come in time once the photo is sent");
        ContestFixture contest;
        contest.server().setUploadMode(ContestServer::UploadMode::Silent);
        Attempt attempt;
        ASSERT_TRUE(attempt.logIn());
        attempt.api->setUploadIdleTimeout(0.2);
        attempt.api->setUploadAnswerTimeout(1.5);
        const auto started = std::chrono::steady_clock::now();
        attempt.upload(photoBytes(1000));
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1400));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        ASSERT_TRUE(*attempt.recorder->outcome);
        EXPECT_EQ((*attempt.recorder->outcome)->code, kAwardsErrorNoAnswer);
        EXPECT_EQ(attempt.uploadError(), AwardsAPI::kNoAnswerDescription);
        EXPECT_EQ(contest.server().record().uploads, 1);  // the server had it
    }
    {
        SCOPED_TRACE("a slow line that keeps moving");
        ContestFixture contest(/*slowSocket=*/true);
        contest.server().setUploadMode(ContestServer::UploadMode::SlowRead);
        // About 1.5 s in all, never more than a few tenths of a second without a byte moving.
        contest.server().setSlowReading(64 * 1024, 15);
        Attempt attempt;
        ASSERT_TRUE(attempt.logIn());
        attempt.api->setUploadIdleTimeout(0.8);
        const auto started = std::chrono::steady_clock::now();
        attempt.upload(photoBytes(6 * 1024 * 1024));
        EXPECT_GT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(800));
        EXPECT_FALSE(*attempt.recorder->outcome) << attempt.uploadError();
    }
    {
        SCOPED_TRACE("a redirect to another origin");
        ContestFixture contest, other;
        contest.server().setUploadMode(ContestServer::UploadMode::RedirectElsewhere);
        contest.server().setRedirectTarget(other.server().base() + "awards-backend/api/v1/api.php?request=upload");
        awardstest::setSetting(AwardsSettings::kBackendURLKey, contest.server().base());
        Attempt attempt;
        ASSERT_TRUE(attempt.logIn());
        attempt.upload(photoBytes(1000));
        EXPECT_TRUE(startsWith(attempt.uploadError(), "Can't connect to server (")) << attempt.uploadError();
        EXPECT_EQ(other.server().record().posts, 0);
    }
    {
        SCOPED_TRACE("cancels");
        ContestFixture contest;
        contest.server().setUploadMode(ContestServer::UploadMode::Silent);
        Attempt login;
        login.api->loginWithCompletionBlock([&](const std::optional<platform::Error>& e) { login.login = e; });
        login.api->cancelUpload();
        ASSERT_TRUE(waitFor([&] { return login.login.has_value(); }));
        ASSERT_TRUE(*login.login);
        EXPECT_EQ((*login.login)->code, platform::URLError::kCancelled);

        Attempt upload;
        ASSERT_TRUE(upload.logIn());
        upload.api->uploadImage(photoBytes(1000), "a.jpg", {});
        ASSERT_TRUE(waitFor([&] { return contest.server().record().uploads == 1; }));
        upload.api->cancelUpload();
        ASSERT_TRUE(waitFor([&] { return upload.recorder->outcome.has_value(); }));
        EXPECT_EQ((*upload.recorder->outcome)->code, platform::URLError::kCancelled);
        EXPECT_EQ(upload.recorder->completions, 1);
        EXPECT_FALSE(platform::Application::shared().isIdleTimerDisabled());
    }
}
