/*
 * One table checks membership and path extraction together, since a URI that does not belong must
 * also yield an empty path.
 */
#include "shell/web/app_origin.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

// The refused rows mostly differ from the origin just after the host or in the scheme, where a
// plain prefix comparison would go wrong.
TEST(AppOrigin, OnlyTheExactSchemeAndHostBelong) {
  const AppOrigin origin{"tessor", "app"};
  const struct {
    std::string_view uri;
    bool belongs;
    std::string_view path;
  } cases[] = {
      {"tessor://app/", true, "/"},
      {"tessor://app", true, "/"},
      {"tessor://app/index.html", true, "/index.html"},
      {"tessor://app/assets/x.js?v=1#top", true, "/assets/x.js"},
      {"TESSOR://APP/index.html", true, "/index.html"},
      {"tessor://app?x", true, "/"},
      {"tessor://apple/", false, ""},
      {"tessor://app.example/", false, ""},
      {"tessor://app:8080/", false, ""},
      {"tessor://app@evil/", false, ""},
      {"tessorx://app/", false, ""},
      {"http://app/", false, ""},
      {"https://tessor://app/", false, ""},
      {"about:blank", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_app_origin_uri(c.uri, origin), c.belongs) << c.uri;
    EXPECT_EQ(app_origin_path(c.uri, origin), c.path) << c.uri;
  }
  // An origin with empty parts matches nothing, even the bare separator.
  EXPECT_FALSE(is_app_origin_uri("://", AppOrigin{}));
}

}  // namespace
}  // namespace shell
