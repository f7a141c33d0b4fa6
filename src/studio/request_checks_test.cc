#include "studio/request_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace celbind {
namespace {

TEST(RequestChecksTest, HostsAreTheLoopbackNamesOnThePort) {
  const struct {
    const char* host;
    bool allowed;
  } cases[] = {
      {"127.0.0.1:8123", true},  {"localhost:8123", true}, {"LOCALHOST:8123", true}, {"[::1]:8123", true},
      {"127.0.0.1", false},      {"127.0.0.1:81", false},  {"evil.example:8123", false},
      {"localhost.evil.example:8123", false}, {"127.0.0.2:8123", false}, {"", false},
      {"127.0.0.1:8123 ", false}, {"0.0.0.0:8123", false},
  };
  for (const auto& c : cases) EXPECT_EQ(hostAllowed(c.host, 8123), c.allowed) << c.host;
}

TEST(RequestChecksTest, OriginsAreTheStudiosOwn) {
  const struct {
    const char* origin;
    bool allowed;
  } cases[] = {
      {"http://127.0.0.1:8123", true}, {"http://localhost:8123", true}, {"http://[::1]:8123", true},
      {"https://127.0.0.1:8123", false}, {"http://127.0.0.1:8124", false}, {"null", false}, {"", false},
      {"http://evil.example", false}, {"http://127.0.0.1:8123.evil.example", false},
  };
  for (const auto& c : cases) EXPECT_EQ(originAllowed(c.origin, 8123), c.allowed) << c.origin;
}

TEST(RequestChecksTest, TokensMatchWhole) {
  EXPECT_TRUE(tokenMatches("0123456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcdef"));
  EXPECT_FALSE(tokenMatches("0123456789abcdef0123456789abcdee", "0123456789abcdef0123456789abcdef"));
  EXPECT_FALSE(tokenMatches("0123456789abcdef", "0123456789abcdef0123456789abcdef"));
  EXPECT_FALSE(tokenMatches("", ""));
}

TEST(RequestChecksTest, TargetsThatCouldLeadOutAreRefused) {
  const struct {
    const char* target;
    bool allowed;
  } cases[] = {
      {"/", true},
      {"/?token=ab", true},
      {"/archive?token=a%20b", true},  // the query only carries the token
      {"/folder/axes.csv", true},
      {"/../etc/passwd", false},
      {"/folder/../../etc/passwd", false},
      {"/folder/%2e%2e/secret", false},
      {"/folder/%2E%2E%2Fsecret", false},
      {"/folder/%252e%252e/secret", false},
      {"/folder/..%2fsecret", false},
      {"/folder/..%5csecret", false},
      {"/folder\\..\\secret", false},
      {"/folder/axes.csv%00.png", false},
      {"//etc/passwd", false},
      {"http://127.0.0.1:8123/archive", false},
      {"etc/passwd", false},
      {"", false},
      {"*", false},
  };
  for (const auto& c : cases) EXPECT_EQ(targetAllowed(c.target), c.allowed) << c.target;
  EXPECT_FALSE(targetAllowed(std::string("/folder/a\0b", 11)));
}

TEST(RequestChecksTest, OnlyTheFoldersSettingsFilesByName) {
  const struct {
    const char* name;
    bool allowed;
  } cases[] = {
      {"axes.csv", true}, {"groups.txt", true}, {"timing.csv", true}, {"red.gpl", true}, {"red-2.act", true},
      {"Night_1.pal", true}, {"walk1.png", false}, {"walk1.pcx", false}, {"answers.txt", false},
      {".hidden.gpl", false}, {"../red.gpl", false}, {"a/red.gpl", false}, {"a\\red.gpl", false},
      {"red gpl.gpl", false}, {"", false}, {"x.gpl\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(settingsName(c.name), c.allowed) << c.name;
}

}  // namespace
}  // namespace celbind
