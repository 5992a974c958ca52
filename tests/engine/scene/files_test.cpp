/*
 * Tests file reading, writing, listing and deleting, and the choice of the folder for saved data,
 * mostly inside temporary folders. A write puts its text in a temporary file and renames that over
 * the target, so the tests stop it at different points and look at what is left. Failures come
 * back as false or an empty optional; the log tells a real error from a file that is just missing.
 * The folder tests go from the bare choice between sources to the environment and then the command
 * line. The fault, the environment and the chosen folder are shared by the whole process, so a
 * test that changes them affects what runs after it.
 */
#include "engine/scene/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/scene/command_line.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/resources.h"
#include "temp_folder.h"

namespace files = engine::files;
using engine::LogCapture;
using engine::LogLevel;
using Lines = std::vector<std::string>;

namespace {

// Lists the temporary files directly in `dir`, known by the ".tmp-" in their path; the listing
// does not go into subfolders.
std::vector<std::string> Leftovers(const TempFolder& dir) {
  std::vector<std::string> out;
  for (auto& f : files::ListDirectory(dir.path()).files)
    if (f.find(".tmp-") != std::string::npos) out.push_back(f);
  return out;
}

TEST(Files, ReadAllLinesSplitsAtEveryKindOfLineBreak) {
  TempFolder dir;
  // A break ends a line and does not open a new one, so "a\r\nb\r\n" is two lines. A carriage
  // return with a line feed counts once: in "a\r\n\rb" the pair ends "a" and the lone return after
  // it makes the blank line.
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
  } cases[] = {
      {"lf", "a\nb", {"a", "b"}},
      {"crlf with final break", "a\r\nb\r\n", {"a", "b"}},
      {"cr", "a\rb", {"a", "b"}},
      {"empty file", "", {}},
      {"one break", "\n", {""}},
      {"blank line kept", "a\n\nb\n", {"a", "", "b"}},
      {"cr lf cr", "a\r\n\rb", {"a", "", "b"}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "first\nsecond",
       {"first", "second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Put("lines.txt", c.text);
    auto lines = files::ReadAllLines(dir / "lines.txt");
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, c.lines);
  }
  // A missing file gives no value at all, which keeps it apart from an empty file, whose value is
  // a list with no lines.
  EXPECT_FALSE(files::ReadAllLines(dir / "missing.txt").has_value());
}

TEST(Files, WriteThenReadKeepsUtf8TextExactly) {
  TempFolder dir;
  std::string text = "Prêt à jouer — Готово\r\n\tÜber 1 234,5\n";
  ASSERT_TRUE(files::WriteAllText(dir / "ü.json", text));
  EXPECT_EQ(dir.Get("ü.json"), text) << "no byte-order mark, no line-break changes";
  EXPECT_EQ(files::ReadAllText(dir / "ü.json"), text);
  // The second text is shorter than the first, so bytes surviving from the old content would show
  // at the end.
  ASSERT_TRUE(files::WriteAllText(dir / "ü.json", "shorter"));
  EXPECT_EQ(files::ReadAllText(dir / "ü.json"), "shorter");
  EXPECT_TRUE(Leftovers(dir).empty());
}

TEST(Files, AnInterruptedWriteLeavesTheOldFileIntact) {
  // StopBeforeRename acts like a process that dies: nothing is left running to log or tidy up,
  // hence no error and one temporary file. The other two faults return through the failure path,
  // which logs and removes the file.
  struct Case {
    const char* name;
    files::WriteFault fault;
    bool errorLogged;
    size_t temporaryFilesLeft;
  } cases[] = {
      {"write fails half way", files::WriteFault::FailWrite, true, 0},
      {"rename fails", files::WriteFault::FailRename, true, 0},
      {"crash before the rename", files::WriteFault::StopBeforeRename, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, so that the count of leftovers belongs to this fault alone.
    TempFolder dir;
    ASSERT_TRUE(files::WriteAllText(dir / "Progression.json", "{\"old\":1}"));
    {
      LogCapture log;
      files::SetWriteFaultForTesting(c.fault);
      EXPECT_FALSE(files::WriteAllText(dir / "Progression.json", "{\"new\":2,\"longer\":true}"));
      // The fault is a process-wide setting and must be cleared here, before the write further
      // down that has to succeed.
      files::SetWriteFaultForTesting(files::WriteFault::None);
      EXPECT_EQ(log.Count(LogLevel::Error) > 0, c.errorLogged);
    }
    EXPECT_EQ(files::ReadAllText(dir / "Progression.json"), "{\"old\":1}");
    EXPECT_EQ(Leftovers(dir).size(), c.temporaryFilesLeft);
    // A leftover temporary file does not stand in the way of the next write.
    ASSERT_TRUE(files::WriteAllText(dir / "Progression.json", "{\"new\":2}"));
    EXPECT_EQ(files::ReadAllText(dir / "Progression.json"), "{\"new\":2}");
  }
}

TEST(Files, FailuresAreReportedNotThrown) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "folder");
  LogCapture log;
  EXPECT_FALSE(files::WriteAllText(dir / "no/such/folder/file.txt", "x"));
  EXPECT_FALSE(files::WriteAllText(dir / "folder", "x"));
  EXPECT_FALSE(files::ReadAllText(dir / "folder").has_value());
  EXPECT_FALSE(files::DeleteFile(dir / "folder"));
  EXPECT_TRUE(files::DirectoryExists(dir / "folder"));
  // One error for each of the four failed calls: a write into a folder that does not exist, then a
  // write to, a read of and a delete of a folder. Asking whether the folder exists adds none.
  EXPECT_EQ(log.Count(LogLevel::Error), 4);

  log.Clear();
  EXPECT_FALSE(files::ReadAllText(dir / "missing.txt").has_value());
  EXPECT_FALSE(files::DeleteFile(dir / "missing.txt"));
  EXPECT_TRUE(log.Entries().empty()) << "missing files are not errors";
}

TEST(Files, DeleteExistsAndListing) {
  TempFolder dir;
  dir.Put("b.json", "1");
  dir.Put("a.txt", "2");
  dir.Put("Z.txt", "3");
  dir.Put("sub2/inner.txt", "4");
  dir.Put("sub1/inner.txt", "5");

  auto listing = files::ListDirectory(dir.path());
  // Names are sorted by character code, not as a dictionary would: "Z" comes before "a". The files
  // were put in another order, so the sorting has to be done by the listing.
  EXPECT_EQ(listing.files, (Lines{dir / "Z.txt", dir / "a.txt", dir / "b.json"}));
  EXPECT_EQ(listing.folders, (Lines{dir / "sub1", dir / "sub2"}));
  // A slash at the end of the folder must not turn up doubled in the paths handed back.
  EXPECT_EQ(files::ListDirectory(dir.path() + "/").files, listing.files);
  EXPECT_TRUE(files::ListDirectory(dir / "missing").files.empty());

  EXPECT_TRUE(files::FileExists(dir / "a.txt"));
  EXPECT_FALSE(files::FileExists(dir / "sub1"));
  EXPECT_TRUE(files::DeleteFile(dir / "a.txt"));
  EXPECT_FALSE(files::FileExists(dir / "a.txt"));
  EXPECT_FALSE(files::DeleteFile(dir / "a.txt"));
  EXPECT_EQ(files::ListDirectory(dir.path()).files.size(), 2u);

  EXPECT_TRUE(files::CreateDirectories(dir / "x/y/z"));
  EXPECT_TRUE(files::DirectoryExists(dir / "x/y/z"));
  EXPECT_EQ(files::Join("a/", "b"), "a/b");
  EXPECT_EQ(files::Join("a", "b"), "a/b");
}

TEST(DataFolder, ChoiceFollowsSettingEnvironmentXdgThenHome) {
  // The first source that is set wins. The flag and the environment variable name the folder
  // itself, while the XDG and home values are bases that get a folder added: "/xdg/" gives
  // "/xdg/poker-trainer". An XDG value that is not absolute is passed over in favour of home.
  struct Case {
    const char* name;
    engine::DataFolderSources sources;
    std::string expected;
  } cases[] = {
      {"flag wins", {"/flag", "/env", "/xdg", "/home/u"}, "/flag"},
      {"environment next", {"", "/env/", "/xdg", "/home/u"}, "/env"},
      {"xdg next", {"", "", "/xdg/", "/home/u"}, "/xdg/poker-trainer"},
      {"relative xdg ignored", {"", "", "xdg", "/home/u"}, "/home/u/.local/share/poker-trainer"},
      {"home last", {"", "", "", "/home/u/"}, "/home/u/.local/share/poker-trainer"},
      {"nothing at all", {"", "", "", ""}, "poker-trainer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::ChooseDataFolder(c.sources), c.expected);
  }
}

TEST(DataFolder, EnvironmentVariableOverridesAndIsCreated) {
  TempFolder dir;
  engine::SetPersistentDataPath("");
  ScopedEnv env(engine::kDataFolderEnvironmentVariable, (dir / "data").c_str());
  // Asking for the path also creates the folder, as the next line checks; nothing else in this
  // test makes it.
  EXPECT_EQ(engine::PersistentDataPath(), dir / "data");
  EXPECT_TRUE(files::DirectoryExists(dir / "data"));

  // Takes the variable away again so that the XDG value gets its turn. The path is asked for anew
  // without a setter in between, so the answer has to follow the environment.
  ScopedEnv noOverride(engine::kDataFolderEnvironmentVariable, nullptr);
  ScopedEnv xdg("XDG_DATA_HOME", dir.path().c_str());
  EXPECT_EQ(engine::PersistentDataPath(), dir / "poker-trainer");
}

TEST(DataFolder, CommandLineFlagsSetTheFoldersAndPassTheRestOn) {
  TempFolder dir;
  ScopedEnv env(engine::kDataFolderEnvironmentVariable, (dir / "from-env").c_str());
  // Named strings, because argv below only borrows their characters; the pointers would dangle if
  // they came from temporaries.
  std::string dataArg = dir / "flagged";
  std::string resourceArg = "--resource-dir=" + dir.path();
  const char* argv[] = {"trainer",           "--windowed", "--data-dir", dataArg.c_str(),
                        resourceArg.c_str(), "level",      nullptr};
  // The count is 6 and leaves out the closing null. The program name and both flags with their
  // values are used up, in the spaced form as well as the "=" form, and what remains keeps its
  // order.
  Lines rest = engine::ApplyCommandLine(6, argv);
  EXPECT_EQ(rest, (Lines{"--windowed", "level"}));
  EXPECT_EQ(engine::PersistentDataPath(), dir / "flagged");
  EXPECT_EQ(engine::Resources().Root(), dir.path());

  std::string inline_ = "--data-dir=" + (dir / "inline");
  const char* second[] = {"trainer", inline_.c_str()};
  engine::ApplyCommandLine(2, second);
  EXPECT_EQ(engine::PersistentDataPath(), dir / "inline");

  {
    LogCapture log;
    // "--data-dir" does not take the flag after it as its value, so both flags lack one and two
    // errors are logged.
    const char* missing[] = {"trainer", "--data-dir", "--resource-dir"};
    EXPECT_TRUE(engine::ApplyCommandLine(3, missing).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(engine::PersistentDataPath(), dir / "inline")
        << "a flag without value changes nothing";
  }
  std::string error;
  const char* empty[] = {"trainer", "--data-dir=", "--resource-dir"};
  EXPECT_TRUE(engine::ApplyCommandLine(3, empty, &error).empty());
  EXPECT_EQ(error, "--data-dir needs a folder") << "the first error, for the usage message";
  // With the flag's folder cleared, the environment variable set at the top of the test decides
  // again. The clearing also keeps this test's folders from reaching later ones.
  engine::SetPersistentDataPath("");
  engine::SetResourceRoot("");
  EXPECT_EQ(engine::PersistentDataPath(), dir / "from-env");
}

}  // namespace
