#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/services/CalendarService.h"
#include "platform/services/MailService.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/ProcessLauncher.h"
#include "tests/support/MailAndCalendarReaders.h"
#include "tests/support/RecordingLauncher.h"

using namespace platform;

namespace {

using Installed = testsupport::RecordingLauncher::Installed;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(DesktopHandoff, EmlHeadersStayHeaders) {
    MailMessage m;
    m.subject = "Moon\r\nBcc: x@example.org";
    m.htmlBody = "<p>Hi</p>";
    m.attachments.push_back({{0xFF, 0xD8, 0x00, 0x01}, "image/jpeg", "Sky\"vela.jpg"});
    const std::string eml = emlFromMailMessage(m, Date::fromTimeIntervalSince1970(0), "id@x", "b1");
    auto parsed = testsupport::parseMime(eml);
    EXPECT_TRUE(parsed.crlfOnly);
    EXPECT_EQ(parsed.top.count("bcc"), 0);
    EXPECT_EQ(parsed.top.count("subject"), 1);
    EXPECT_EQ(parsed.top.header("subject"), m.subject);
    EXPECT_EQ(parsed.top.header("date"), "Thu, 01 Jan 1970 00:00:00 +0000");
    EXPECT_EQ(parsed.top.header("x-unsent"), "1");
    EXPECT_EQ(parsed.top.header("message-id"), "<id@x>");
    EXPECT_EQ(parsed.top.count("to"), 0) << "no recipients, no To";
    ASSERT_EQ(parsed.parts.size(), 2u);
    EXPECT_EQ(parsed.parts[0].body, "<p>Hi</p>");
    EXPECT_EQ(parsed.parts[1].header("content-disposition"), "attachment; filename=\"Sky_vela.jpg\"");

    // Long non-ASCII subjects become several encoded words and come back whole.
    std::string longSubject;
    for (int i = 0; i < 30; ++i) longSubject += "Mondaufgang über dem Fjord ☾ ";
    m.subject = longSubject;
    const std::string eml2 = emlFromMailMessage(m, Date::fromTimeIntervalSince1970(0), "id@x", "b1");
    EXPECT_EQ(testsupport::parseMime(eml2).top.header("subject"), longSubject);
    for (std::size_t i = 0, e; (e = eml2.find("\r\n", i)) != std::string::npos; i = e + 2) EXPECT_LE(e - i, 998u);
}

TEST(DesktopHandoff, RecipientsAreOnlyPlainAddresses) {
    MailMessage m;
    m.subject = "Feedback";
    m.to = {"help@example.org", "x@example.org\r\nBcc: y@example.org", "Name <n@example.org>", "nobody", "a@b@c",
            "team@example.net"};
    auto parsed = testsupport::parseMime(emlFromMailMessage(m, Date::fromTimeIntervalSince1970(0), "id@x", "b1"));
    EXPECT_EQ(parsed.top.count("bcc"), 0);
    EXPECT_EQ(parsed.top.header("to"), "help@example.org, team@example.net");
}

TEST(DesktopHandoff, MailDraftsAreNewFilesInThePrivateOutbox) {
    Installed fake;
    EXPECT_FALSE(MailService::shared().canSendMail()) << "no handler";
    fake.launcher->answers["xdg-mime"] = "thunderbird.desktop";
    EXPECT_TRUE(MailService::shared().canSendMail());
    MailMessage m{"Plan", "<b>x</b>", {}, {}};
    auto a = MailService::shared().send(m);
    auto b = MailService::shared().send(m);
    EXPECT_EQ(a.result, MailComposeResult::Sent);
    EXPECT_NE(a.path, b.path);
    EXPECT_TRUE(std::filesystem::exists(a.path) && std::filesystem::exists(b.path));
    struct stat st{};
    ASSERT_EQ(stat(MailService::outboxDirectory().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(fake.launcher->spawned.size(), 2u);
    EXPECT_EQ(fake.launcher->spawned[0], (std::vector<std::string>{"xdg-open", a.path}));
    fake.launcher->spawnWorks = false;
    auto c = MailService::shared().send(m);
    EXPECT_EQ(c.result, MailComposeResult::Failed);
    EXPECT_TRUE(c.error);
}

TEST(DesktopHandoff, IcsEscapingFoldingAndAlarms) {
    CalendarEvent e;
    e.uid = "u1";
    e.title = "Moonrise; Fjord, north\nside " + std::string(40, 'x') + " äöü€ Mondaufgang über dem Fjord";
    e.startDate = Date::fromTimeIntervalSince1970(1782900000);
    e.endDate = e.startDate.dateByAddingTimeInterval(3600);
    e.alarmOffsets = {-86400, -3600};
    const std::string ics = icsFromEvent(e, Date::fromTimeIntervalSince1970(0));
    for (std::size_t i = 0, end; (end = ics.find("\r\n", i)) != std::string::npos; i = end + 2) {
        EXPECT_LE(end - i, 75u);
        // A continuation never starts inside a UTF-8 character.
        if (ics[i] == ' ') { EXPECT_NE(static_cast<unsigned char>(ics[i + 1]) & 0xC0, 0x80); }
    }
    auto props = testsupport::parseIcs(ics);
    std::map<std::string, std::vector<std::string>> byName;
    for (auto& [n, v] : props) byName[n].push_back(v);
    EXPECT_EQ(byName["SUMMARY"], std::vector<std::string>{e.title});
    EXPECT_EQ(byName["DTSTART"], std::vector<std::string>{"20260701T100000Z"});
    EXPECT_EQ(byName["DTEND"], std::vector<std::string>{"20260701T110000Z"});
    EXPECT_EQ(byName["TRIGGER"], (std::vector<std::string>{"-P1D", "-PT1H"}));
    EXPECT_TRUE(byName["LOCATION"].empty());

    Installed fake;
    auto path = CalendarService::shared().openEvent(e);
    ASSERT_TRUE(path);
    EXPECT_EQ(readFile(*path).substr(0, 15), "BEGIN:VCALENDAR");
    EXPECT_EQ(fake.launcher->spawned.back(), (std::vector<std::string>{"xdg-open", *path}));
}

TEST(DesktopHandoff, PicturesAreNeverOverwritten) {
    Installed fake;
    const std::string root = std::string(SKYVELA_TEST_TMP_DIR) + "/pictures";
    fake.launcher->answers["xdg-user-dir"] = root;
    auto& lib = PhotoLibrary::shared();
    EXPECT_EQ(lib.albumDirectory(), root + "/Skyvela");
    const Date created = Date::fromTimeIntervalSince1970(1700000000);
    auto a = lib.saveImageData({1, 2, 3}, created);
    auto b = lib.saveImageData({4, 5, 6}, created);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(readFile(*a), std::string("\x01\x02\x03"));
    struct stat st{};
    stat(a->c_str(), &st);
    EXPECT_EQ(st.st_mtime, 1700000000);

    std::filesystem::permissions(root + "/Skyvela", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Error error;
    if (::access((root + "/Skyvela").c_str(), W_OK) != 0) {  // root ignores modes
        EXPECT_FALSE(lib.saveImageData({7}, created, &error));
        EXPECT_EQ(error.code, PhotoLibrary::kAccessDenied);
    }
    std::filesystem::permissions(root + "/Skyvela", std::filesystem::perms::owner_all);
}

// Titles that are not UTF-8 (long runs of continuation bytes, cut characters) end in finite
// output that holds only whole characters: every fold and every encoded word moves on.
TEST(DesktopHandoff, FoldingAndEncodedWordsProgressOnAnyBytes) {
    const std::vector<std::string> titles = {
        "\n;;\n;" + std::string(52, '\x94'),  // the run that once never ended
        std::string(400, '\x80'),
        std::string(100, '\xF0'),
        "ok " + std::string(3, '\xE2') + std::string(200, 'a'),
    };
    for (const auto& title : titles) {
        SCOPED_TRACE(title.size());
        const std::string folded = icsFoldLine("SUMMARY:" + title);
        EXPECT_LT(folded.size(), 8 * title.size() + 64);
        for (std::size_t i = 0, end; (end = folded.find("\r\n", i)) != std::string::npos; i = end + 2) EXPECT_LE(end - i, 75u);

        CalendarEvent e;
        e.uid = "u";
        e.title = title;
        e.startDate = Date::fromTimeIntervalSince1970(0);
        e.endDate = e.startDate.dateByAddingTimeInterval(60);
        const std::string ics = icsFromEvent(e, Date::fromTimeIntervalSince1970(0));
        EXPECT_NE(ics.find("END:VCALENDAR"), std::string::npos);

        MailMessage m;
        m.subject = title;
        m.htmlBody = "<p>x</p>";
        const std::string eml = emlFromMailMessage(m, Date::fromTimeIntervalSince1970(0), "id@x", "b1");
        const std::string subject = testsupport::parseMime(eml).top.header("subject");
        EXPECT_FALSE(subject.empty());
        EXPECT_NE(subject.find("\xEF\xBF\xBD"), std::string::npos) << "bad bytes come out as U+FFFD";
    }
}
