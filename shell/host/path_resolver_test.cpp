/*
 * Runs the resolver against real folders in a temporary tree, then against the location of the
 * test binary itself. The fixture starts with the wanted path in the second candidate alone, so
 * each test can show which candidate was chosen by comparing whole paths.
 */
#include "shell/host/path_resolver.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <string>

namespace shell {
namespace {

namespace fs = std::filesystem;

class PathResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name and the process id keep tests that run at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() /
            ("shell-paths-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(::getpid()));
    // Clears what an aborted earlier run with the same process id may have left, since a leftover
    // folder could change which candidate wins.
    fs::remove_all(root_);
    fs::create_directories(root_ / "beside");
    fs::create_directories(root_ / "installed" / "data" / "assets");
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(PathResolverTest, TheFirstCandidateThatHoldsThePathWins) {
  const PathResolver resolver({root_ / "beside", root_ / "installed"});
  const ResolvedPath models = resolver.resolve(BaseDirectory::resource, "data/assets");
  ASSERT_TRUE(models.ok());
  EXPECT_EQ(models.path(), root_ / "installed" / "data" / "assets");

  // The same resolver now answers with the first candidate, which shows that the lookup is made on
  // every call and not remembered from construction.
  fs::create_directories(root_ / "beside" / "data" / "assets");
  EXPECT_EQ(resolver.resolve(BaseDirectory::resource, "data/assets").path(),
            root_ / "beside" / "data" / "assets");
}

TEST_F(PathResolverTest, WhenNoCandidateHoldsThePathTheFirstIsUsed) {
  const PathResolver resolver({root_ / "beside", root_ / "installed"});
  const ResolvedPath missing = resolver.resolve(BaseDirectory::resource, "data/other");
  // A path that exists nowhere is still a success; it is up to the caller to notice the missing
  // file.
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(missing.path(), root_ / "beside" / "data" / "other");
  EXPECT_TRUE(missing.path().is_absolute());
}

TEST_F(PathResolverTest, RefusesPathsThatAreNotPlainRelativeOnes) {
  const PathResolver resolver = PathResolver::at(root_ / "installed");
  // The last path enters "data" before climbing out, so a check of the first component alone would
  // let it through.
  for (const char* bad : {"", "/etc/passwd", "../installed/data", "data/../../x"}) {
    const ResolvedPath resolved = resolver.resolve(BaseDirectory::resource, bad);
    ASSERT_FALSE(resolved.ok()) << bad;
    EXPECT_EQ(resolved.error().reason, PathError::Reason::invalid_relative_path) << bad;
  }
  // The path is valid here, so the error comes from the empty candidate list; an invalid path
  // would be reported first.
  const ResolvedPath none = PathResolver().resolve(BaseDirectory::resource, "data/assets");
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().reason, PathError::Reason::no_base_directory);
}

TEST(PathResolverLocations, TheApplicationLooksBesideItsExecutableThenInItsDataFolder) {
  const auto beside = PathResolver::executable_directory();
  ASSERT_TRUE(beside.has_value());
  // The test binary lives in the build tree; /proc/self/exe names it.
  EXPECT_TRUE(fs::exists(*beside / fs::path(::program_invocation_name).filename()));

  const PathResolver resolver = PathResolver::for_application("some-package");
  ASSERT_EQ(resolver.resource_candidates().size(), 2u);
  EXPECT_EQ(resolver.resource_candidates()[0], *beside);
  EXPECT_EQ(resolver.resource_candidates()[1], PathResolver::installed_data_directory("some-package"));
  EXPECT_EQ(resolver.resource_candidates()[1].filename(), "some-package");
  EXPECT_TRUE(resolver.resource_candidates()[1].is_absolute());

  // Each of these names is no plain folder name, so the data folder is left out and the
  // executable's folder remains as the one candidate.
  for (const char* odd : {"", "a/b", "..", "."}) {
    EXPECT_EQ(PathResolver::for_application(odd).resource_candidates().size(), 1u) << odd;
  }
  // Relative candidates are taken against the current directory.
  EXPECT_EQ(PathResolver::at("rel").resource_candidates().at(0), fs::current_path() / "rel");
}

}  // namespace
}  // namespace shell
