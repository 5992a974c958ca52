/*
 * Tests how a resource path without an extension becomes a file and its text, and how the root
 * folder of the resources is found. The fixture lays out a small tree whose names clash on
 * purpose, and a ResourceFolder over it shows which file wins and which paths are refused.
 * Separate trees check the search that climbs from a starting folder and the one for an installed
 * program. The last test goes through the process-wide root, where a set root comes before the
 * environment variable and the search is the last resort.
 */
#include "engine/scene/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/core/log.h"
#include "temp_folder.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::ResourceFolder;

namespace {

// The fixture has the same name as the function engine::Resources(), so the tests call that one
// with its namespace. GoogleTest makes a new fixture object for each test, so the files a test
// adds to `dir` do not reach the next.
class Resources : public ::testing::Test {
 protected:
  Resources() {
    dir.Put("localization/values-fr/strings.xml", "<resources/>");
    // Sits beside strings.xml to show that a listed extension beats an unlisted one, although
    // "old" sorts before "xml".
    dir.Put("localization/values-fr/strings.old", "stale");
    dir.Put("TuningData/5x5.txt", "0 1 2 3 4");
    dir.Put("TuningData/GPTunables+GPData.json", "{}");
    dir.Put("TuningData/Both.json", "json");
    dir.Put("TuningData/Both.txt", "txt");
    dir.Put("TuningData/Odd.yaml", "yaml");
    dir.Put("TuningData/Odd.bin", "bin");
    dir.Put("TuningData/Bare", "bare");
    dir.Put("TuningData/Bare.xml", "xml");
    dir.Put("TuningData/Only", "only");
    // Only the last extension is left off in a path, so this file answers to "name.v2" and not to
    // "name".
    dir.Put("TuningData/name.v2.txt", "v2");
    dir.Put("TuningData/Nested/Deep.csv", "a,b");
    dir.Put("Scenarios/ZudorovodIvizScenarios.csv", "1,2");
    dir.Put("Bom.txt", "\xEF\xBB\xBFtext after the mark");
    // A folder whose name looks like a match; a lookup that compared names without checking the
    // kind would return it.
    std::filesystem::create_directories(dir / "TuningData/Folder.json");
  }
  TempFolder dir;
};

TEST_F(Resources, PathWithoutExtensionFindsTheFileByAFixedExtensionOrder) {
  ResourceFolder folder(dir.path());
  struct Case {
    const char* path;
    std::optional<std::string> file;  // relative to the root
  } cases[] = {
      {"localization/values-fr/strings", "localization/values-fr/strings.xml"},
      {"TuningData/5x5", "TuningData/5x5.txt"},
      {"TuningData/GPTunables+GPData", "TuningData/GPTunables+GPData.json"},
      {"TuningData/Both", "TuningData/Both.txt"},  // .txt before .json
      {"TuningData/Odd", "TuningData/Odd.bin"},    // unlisted extensions in name order
      {"TuningData/Bare", "TuningData/Bare.xml"},  // any extension before none
      {"TuningData/Only", "TuningData/Only"},      // no extension at all
      {"TuningData/name.v2", "TuningData/name.v2.txt"},
      {"TuningData/Nested/Deep", "TuningData/Nested/Deep.csv"},
      {"Scenarios/ZudorovodIvizScenarios", "Scenarios/ZudorovodIvizScenarios.csv"},
      {"TuningData/name", std::nullopt},  // "name.v2.txt" is not "name"
      {"TuningData/5x", std::nullopt},
      {"TuningData/5X5", std::nullopt},     // case-sensitive
      {"TuningData/Folder", std::nullopt},  // folders are not resources
      {"TuningData/Nested", std::nullopt},
      {"localization/values-xx/strings", std::nullopt},
      {"TuningData/5x5.txt", std::nullopt},  // the extension is not part of the path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::optional<std::string> found = folder.FindFile(c.path);
    if (c.file) {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(*found, dir / *c.file);
    } else {
      // `*found` in the message is evaluated only when the expectation fails, which is when there
      // is a value to print.
      EXPECT_FALSE(found.has_value()) << *found;
    }
  }
}

TEST_F(Resources, LoadTextReadsTheFileAndMissingOnesAreEmpty) {
  // The root may end in a slash; the lookups below work the same.
  ResourceFolder folder(dir.path() + "/");
  EXPECT_EQ(folder.LoadText("TuningData/Both"), "txt");
  // The three bytes of the byte-order mark at the start of the file are not part of the text.
  EXPECT_EQ(folder.LoadText("Bom"), "text after the mark");
  LogCapture log;
  EXPECT_EQ(folder.LoadText("TuningData/Missing"), std::nullopt);
  // A folder made without a root finds nothing, even for a path that exists in the fixture's tree.
  EXPECT_EQ(ResourceFolder().LoadText("TuningData/5x5"), std::nullopt);
  EXPECT_TRUE(log.Entries().empty()) << "a missing resource is not an engine error";
}

TEST_F(Resources, PathsThatCouldLeaveTheRootAreRefused) {
  // A real file just above the root, so "../secret" would load if the path were followed.
  dir.Put("secret.txt", "outside");
  ResourceFolder folder(dir / "TuningData");
  using namespace std::string_view_literals;
  // A NUL would end the name the file system sees: "..\0\0\0\0" is ".." to it.
  for (std::string_view path : {"../secret"sv, "/etc/passwd"sv, ""sv, "Nested//Deep"sv, "./5x5"sv,
                                "Nested/../5x5"sv, "Nested\\Deep"sv, "5x5/"sv,
                                "..\0\0\0\0/secret"sv}) {
    SCOPED_TRACE(std::string(path));
    LogCapture log;
    EXPECT_EQ(folder.LoadText(path), std::nullopt);
    // The warning shows that the path was turned away; a file that merely is not there gives the
    // same empty result but logs nothing.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Resource path refused"));
  }
}

TEST_F(Resources, FolderIsFoundBesideTheExecutableOrAParentUpToTheRepositoryTop) {
  TempFolder tree;
  // The .git folder is what marks the repository top for the search.
  std::filesystem::create_directories(tree / "repo/.git");
  std::filesystem::create_directories(tree / "repo/resources");
  std::filesystem::create_directories(tree / "repo/build/bin/resources");
  std::filesystem::create_directories(tree / "repo/build/tests/unit");
  std::filesystem::create_directories(tree / "resources");  // above the repository top
  std::filesystem::create_directories(tree / "other/bin");
  // Build folders outside the checkout: a link file to the checkout's resources, one to nothing.
  tree.Put("out/build/" + std::string(engine::kBuildResourceLink), tree / "repo/resources\n");
  std::filesystem::create_directories(tree / "out/build/bench/unit");
  tree.Put("stale/build/" + std::string(engine::kBuildResourceLink), tree / "gone\n");
  // The search looks in the starting folder and then in one parent after another. From
  // repo/build/tests/unit it climbs to repo and finds resources there, without looking sideways
  // into build/bin; from out/build/bench/unit it climbs two folders to reach the link file.
  struct Case {
    std::string start;
    std::string expected;
  } cases[] = {
      {tree / "repo/build/bin", tree / "repo/build/bin/resources"},
      {tree / "repo/build/tests/unit", tree / "repo/resources"},
      {tree / "repo", tree / "repo/resources"},
      {tree / "other/bin", tree / "resources"},  // no repository: any parent will do
      {tree / "out/build", tree / "repo/resources"},
      {tree / "out/build/bench/unit", tree / "repo/resources"},
      {tree / "stale/build", tree / "resources"},  // the dead link is passed over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(engine::FindResourcesNear(c.start), c.expected);
  }
  // The resources folder above the repository is still there, so an empty answer shows that the
  // search did not climb past the top.
  std::filesystem::remove_all(tree / "repo/resources");
  EXPECT_EQ(engine::FindResourcesNear(tree / "repo/build/tests/unit"), "")
      << "the search stops at the repository top";
}

TEST_F(Resources, AnInstalledExecutableFindsTheShareFolderBesideItsBinFolder) {
  TempFolder prefix;
  std::filesystem::create_directories(prefix / "bin");
  // The bin folder alone is not enough; the share folder has to exist before its path is returned.
  EXPECT_EQ(engine::FindInstalledResources(prefix / "bin"), "");
  std::filesystem::create_directories(prefix / "share/poker-trainer");
  EXPECT_EQ(engine::FindInstalledResources(prefix / "bin"), prefix / "share/poker-trainer");
  EXPECT_EQ(engine::FindInstalledResources(""), "");
}

TEST_F(Resources, ProcessFolderFollowsTheSettingThenTheEnvironment) {
  {
    ScopedEnv env(engine::kResourceFolderEnvironmentVariable, dir.path().c_str());
    engine::SetResourceRoot("");
    EXPECT_EQ(engine::Resources().Root(), dir.path());
    EXPECT_EQ(engine::LoadTextResource("TuningData/5x5"), "0 1 2 3 4");

    // The environment variable is still set here, so this shows that the setting goes before it.
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    EXPECT_EQ(engine::Resources().Root(), TRAINER_RESOURCE_DIR);
  }
  // With neither, the search beside the test binary finds the shipped folder when the build
  // folder lies inside the source tree.
  ScopedEnv env(engine::kResourceFolderEnvironmentVariable, nullptr);
  engine::SetResourceRoot("");
  std::string found = engine::Resources().Root();
  // Done before the skip below, which leaves the test at once. `found` is a copy of the path and
  // is not affected by the reset.
  engine::SetResourceRoot("");
  // On Linux this link leads to the running test binary, from which the test learns where the
  // build folder lies.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  std::filesystem::path source = std::filesystem::path(TRAINER_RESOURCE_DIR).parent_path();
  // The added slash makes the match end at a folder name, so a build folder such as
  // "trainer-build" beside a source folder "trainer" does not count as inside it.
  if (!exe.string().starts_with(source.string() + "/")) GTEST_SKIP() << "out-of-tree build";
  // Compares the folders themselves and not their spelling, since the search and the build setting
  // may write the same path differently.
  EXPECT_TRUE(std::filesystem::equivalent(found, TRAINER_RESOURCE_DIR)) << found;
}

}  // namespace
