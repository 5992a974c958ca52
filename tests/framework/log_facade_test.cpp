/*
 * Checks the ZJDebug logging facade: which entries a capture receives, when the log file gets its
 * name, and how a ZJLogViewer shows and clears that file. Messages reach a live ZJDebug::Capture
 * and not the engine's own log. The file path is static state that is set when a ZJDebug component
 * starts, so a test that needs it must create the component and pump a frame first. The file
 * fixture clears the path before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/files.h"
#include "engine/text/culture.h"
#include "engine/ui/ui_builder.h"
#include "framework/log/zj_log_viewer.h"
#include "framework/zj_debug.h"
#include "support/frame_pump.h"

using engine::LogLevel;

// Passes null text, null contexts and a format with a missing argument. Each of the ten calls must
// still leave exactly one entry, in call order.
TEST(LogFacade, EveryOperationTakesAnythingAndReachesOnlyTheCapture) {
  engine::LogCapture engineLog;
  // Fixes the number format: {1:N0} turns 12345 into "12,345" only under a culture that groups
  // digits with commas.
  engine::ScopedCulture invariant(engine::Culture::Invariant());
  engine::World world;
  engine::SceneObject* context = world.CreateObject("ctx");
  const char* absent = nullptr;
  {
    // The inner scope ends this capture, so the call after it runs with no capture alive.
    ZJDebug::Capture log;
    ZJDebug::Log("plain");
    ZJDebug::Log(std::string("with context"), context);
    ZJDebug::Log(absent);
    ZJDebug::LogWarning("warned", nullptr);
    ZJDebug::LogError(absent, context);
    ZJDebug::LogFormat("{0} of {1:N0}", 3, 12345);
    ZJDebug::LogErrorFormat("{0} = {1}", "flag", true);
    ZJDebug::LogFormat("missing {1}", 1);  // best effort, no message anywhere
    ZJDebug::LogFormat(absent);
    ZJDebug::LogException(std::runtime_error("bad thing"), context);
    // Null text becomes an empty entry instead of being dropped, and true prints as "True".
    // "missing {1}" has only argument 0 to draw on, so the format comes through as written.
    const std::vector<engine::LogEntry> expected = {
        {LogLevel::Info, "plain"},
        {LogLevel::Info, "with context"},
        {LogLevel::Info, ""},
        {LogLevel::Warning, "warned"},
        {LogLevel::Error, ""},
        {LogLevel::Info, "3 of 12,345"},
        {LogLevel::Error, "flag = True"},
        {LogLevel::Info, "missing {1}"},
        {LogLevel::Info, ""},
        {LogLevel::Error, "bad thing"},
    };
    // An assertion, because the loop below would index past the end if fewer entries had arrived.
    ASSERT_EQ(log.Entries().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(log.Entries()[i].level, expected[i].level) << i;
      EXPECT_EQ(log.Entries()[i].text, expected[i].text) << i;
    }
  }
  ZJDebug::LogErrorFormat("{0}", "nobody watches");  // formats nothing, fails nothing
  EXPECT_TRUE(engineLog.Entries().empty()) << "the facade never writes to the engine log";
}

namespace {
// A temporary persistent data folder, and no log path until a ZJDebug component starts.
class LogFileTest : public ::testing::Test {
 protected:
  LogFileTest() {
    // The test's name is part of the folder, so the tests of this fixture do not share a log file.
    folder = std::filesystem::temp_directory_path() /
             ("zjdebug-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    // Must be set before a ZJDebug component starts, since the log path is built from it.
    engine::SetPersistentDataPath(folder.string());
    ZJDebug::ClearLogPathForTesting();
  }
  ~LogFileTest() override {
    // The static paths are cleared before the folder goes, so none is left pointing to a deleted
    // place.
    ZJDebug::ClearLogPathForTesting();
    engine::SetPersistentDataPath("");
    std::filesystem::remove_all(folder);
  }
  // Starts a ZJDebug component, which names the log file.
  void StartDebugComponent() {
    world.CreateObject("Debug")->AddComponent<ZJDebug>();
    // Creating the component is not enough: it starts during a frame, and only then is the path
    // set.
    pump.Frames(1);
  }
  std::string LogFile() const { return engine::PersistentDataPath() + "/zjlog.txt"; }

  std::filesystem::path folder;
  engine::World world;
  // Declared after world because it is initialised from it.
  testing_support::FramePump pump{world};
};
}  // namespace

// GetLog answers "Empty" both without a path and with a path whose file does not exist, and
// ResetLogFile accepts both states.
TEST_F(LogFileTest, LogFileNamedWhenTheComponentStarts) {
  // Before any component started: no path, nothing to read or delete.
  EXPECT_EQ(ZJDebug::LogPath(), "");
  ZJDebug::ResetLogFile();
  EXPECT_EQ(ZJDebug::GetLog(), "Empty");

  world.CreateObject("Debug")->AddComponent<ZJDebug>();
  EXPECT_EQ(ZJDebug::LogPath(), "") << "set when it starts, not when it is made";
  pump.Frames(1);
  EXPECT_EQ(ZJDebug::LogPath(), LogFile());

  EXPECT_EQ(ZJDebug::GetLog(), "Empty") << "no file yet";
  ASSERT_TRUE(engine::files::WriteAllText(LogFile(), "line one\nline two\n"));
  EXPECT_EQ(ZJDebug::GetLog(), "line one\nline two\n");
  ZJDebug::ResetLogFile();
  EXPECT_FALSE(engine::files::FileExists(LogFile()));
  EXPECT_EQ(ZJDebug::GetLog(), "Empty");
  ZJDebug::ResetLogFile();  // a missing file is no error
}

// Builds a small canvas by hand, with the viewer inside an offset panel and the log view directly
// under the canvas, then checks layout, content and visibility.
TEST_F(LogFileTest, LogViewerShowsClearsAndHides) {
  StartDebugComponent();
  engine::CanvasParts canvas = engine::CreateCanvas(world, "MainCanvas");
  engine::SceneObject* panel = engine::CreateUIObject(world, "Panel", canvas.object);
  engine::UiRect(panel)->SetAnchoredPosition({0, -100});
  engine::SceneObject* viewerObject = engine::CreateUIObject(world, "Viewer", panel);
  engine::UiRect(viewerObject)->SetAnchoredPosition({0, 40});
  auto* viewer = viewerObject->AddComponent<ZJLogViewer>();
  engine::SceneObject* logView = engine::CreateUIObject(world, "LogView", canvas.object);
  logView->SetActive(false);
  engine::Label* content = engine::CreateLabel(logView, "Content", "");
  viewer->_logView = engine::UiRect(logView);
  viewer->_content = content;
  viewer->_mainCanvas = canvas.rect;

  viewer->ShowLog();
  EXPECT_EQ(content->Text(), "Empty");
  EXPECT_TRUE(logView->ActiveSelf());
  EXPECT_FLOAT_EQ(logView->LocalPosition().x, 0);
  EXPECT_FLOAT_EQ(logView->LocalPosition().y, -viewerObject->LocalPosition().y);
  EXPECT_FLOAT_EQ(engine::UiRect(logView)->SizeDelta().x, canvas.rect->Width());
  // The 100 matches the Panel's offset of -100, not the viewer's own 40. On a canvas 600 high the
  // view would be 500 high.
  EXPECT_FLOAT_EQ(engine::UiRect(logView)->SizeDelta().y, canvas.rect->Height() - 100);

  // ShowLog reads the file again on each call, and markup in it reaches the label unchanged.
  ASSERT_TRUE(engine::files::WriteAllText(LogFile(), "<b>kept</b> as written"));
  viewer->ShowLog();
  EXPECT_EQ(content->Text(), "<b>kept</b> as written");

  viewer->ClearLog();
  EXPECT_FALSE(engine::files::FileExists(LogFile()));
  EXPECT_EQ(content->Text(), "Empty");

  viewer->HideLog();
  EXPECT_FALSE(logView->ActiveSelf());
  // Shown again first; otherwise the view would already be hidden and disabling the viewer would
  // prove nothing.
  viewer->ShowLog();
  viewer->SetEnabled(false);
  EXPECT_FALSE(logView->ActiveSelf()) << "hidden whenever the viewer is disabled";

  // Without its fields nothing fails.
  auto* bare = viewerObject->AddComponent<ZJLogViewer>();
  bare->ShowLog();
  bare->ClearLog();
  bare->HideLog();
}
