#include "framework/debug/link_test_scenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scenes.h"
#include "framework/debug/debug_gui.h"
#include "framework/links/nq_link_collection.h"
#include "framework/zj_debug.h"
#include "gui_driver.h"

using engine::SceneObject;

namespace {

// The test scenes opened from their boot scene and driven through their panels' buttons.
class LinkTestScenesTest : public ::testing::Test {
 protected:
  LinkTestScenesTest() : gui(world) {
    LinkTestScenes::Open(world);
    gui.Frames(30);
  }
  ~LinkTestScenesTest() override {
    // The registry's settings are static: leave them as other tests expect them.
    NQLinkCollection::DropInstance();
    NQLinkCollection::showWarnings = false;
    NQLinkCollection::directoriesToSearch.clear();
  }

  // Clicks a button of the panels and lets the load and the scene's boot finish.
  void Press(const std::string& label) {
    ASSERT_TRUE(gui.Click(label)) << "no button \"" << label << "\" was drawn";
    gui.Frames(30);
  }
  std::vector<std::string> LoadedScenes() {
    std::vector<std::string> out;
    for (engine::Scene* s : engine::SceneManager::Of(world).LoadedScenes()) out.push_back(s->Name());
    return out;
  }
  template <class C>
  C* Controller() {
    return world.FindFirst<C>();
  }
  static std::string Bound(const engine::Handle<SceneObject>& field) {
    SceneObject* o = field.Get();
    return o ? o->Name() : "";
  }
  // What the log said about the scenes' own buttons since the last call.
  std::vector<std::string> Attributes() {
    std::vector<std::string> out;
    for (const engine::LogEntry& e : log.Entries())
      if (e.text.starts_with("Attribute: ")) out.push_back(e.text);
    log.Clear();
    return out;
  }

  engine::World world;
  debug_test::GuiDriver gui;
  engine::LogCapture log;    // the engine log: the controllers' lines
  ZJDebug::Capture appLog;   // the log facade: the registry's errors
};

}  // namespace

TEST_F(LinkTestScenesTest, SingleAndAdditiveLoadsBindTheOpenScenesButtons) {
  ASSERT_EQ(LoadedScenes(), std::vector<std::string>{"NQLinkSceneA"});
  EXPECT_EQ(Attributes(), std::vector<std::string>{"Attribute: LoadSceneASingle"});
  SceneAController* a = Controller<SceneAController>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Bound(a->_sceneAButton), "LoadSceneASingle");
  EXPECT_EQ(Bound(a->_sceneBButton), "") << "scene B is not open";

  // Additive: both scenes' buttons are bound in both controllers. The loader that boots is the
  // first of the open scenes (A's), so A's controller writes its line again.
  Press("Load B Additive");
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"NQLinkSceneA", "NQLinkSceneB"}));
  EXPECT_EQ(Attributes(), std::vector<std::string>{"Attribute: LoadSceneASingle"});
  SceneBController* b = Controller<SceneBController>();
  ASSERT_NE(b, nullptr);
  for (NQLinkTestSceneController* c : std::vector<NQLinkTestSceneController*>{a, b}) {
    EXPECT_EQ(Bound(c->_sceneAButton), "LoadSceneASingle");
    EXPECT_EQ(Bound(c->_sceneBButton), "LoadSceneBSingle");
    EXPECT_EQ(Bound(c->_sceneCButton), "");
  }
  EXPECT_FALSE(appLog.Contains(engine::LogLevel::Error, "Already Exists"));

  // Single: A is gone, and with it A's tag; B's controller forgets that button.
  Press("Load B Single");
  EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"NQLinkSceneB"});
  EXPECT_EQ(Attributes(), std::vector<std::string>{"Attribute: LoadSceneBSingle"});
  b = Controller<SceneBController>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Bound(b->_sceneAButton), "");
  EXPECT_EQ(Bound(b->_sceneBButton), "LoadSceneBSingle");

  // Forced: the open scene loads again, a new scene with a new controller.
  Press("Load B Single");
  EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"NQLinkSceneB"});
  EXPECT_EQ(Attributes(), std::vector<std::string>{"Attribute: LoadSceneBSingle"});
  EXPECT_NE(Controller<SceneBController>(), b);

  Press("Load A Additive");
  Press("Load C Additive");
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"NQLinkSceneB", "NQLinkSceneA", "NQLinkSceneC"}));
  gui.Frames(2);
  gui.Screenshot("link-test-scenes-b-a-c.png");
  SceneCController* c = Controller<SceneCController>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Bound(c->_sceneBButton), "LoadSceneBSingle");
  EXPECT_EQ(Bound(c->_sceneCButton), "LoadSceneCSingle");
  Press("Load C Single");
  EXPECT_EQ(Attributes().back(), "Attribute: LoadSceneCSingle");
  c = Controller<SceneCController>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Bound(c->_sceneBButton), "");
  EXPECT_EQ(Bound(c->_sceneCButton), "LoadSceneCSingle");
  EXPECT_FALSE(appLog.Contains(engine::LogLevel::Error, "Already Exists"));

}

TEST_F(LinkTestScenesTest, CreatedPrefabShowsTenWheneverEnabled) {
  SceneAController* a = Controller<SceneAController>();
  ASSERT_NE(a, nullptr);
  Press("Create prefab");
  std::vector<PrefabScript*> made = world.FindAll<PrefabScript>(false);
  ASSERT_EQ(made.size(), 1u);
  DebugGuiText* text = made[0]->_text.Get();
  ASSERT_NE(text, nullptr) << "the script's field is bound to its own object's text";
  EXPECT_EQ(text->Owner(), made[0]->Owner());
  EXPECT_EQ(text->text, "10");
  EXPECT_EQ(made[0]->Owner()->Parent(), a->Owner()) << "made on scene A's panel";

  text->text = "3";
  made[0]->SetEnabled(false);
  made[0]->SetEnabled(true);
  EXPECT_EQ(text->text, "10");

  EXPECT_NE(DebugGui::FindControl("10", "text"), nullptr) << "the panel shows the prefab's text";
  gui.Screenshot("link-test-scene-a-prefab.png");

  // The tag now names the live copy; a second press builds another from the template, whose
  // tag is a second live one of that name: the first registration stays, and both scripts are
  // bound to the first copy's text.
  Press("Create prefab");
  made = world.FindAll<PrefabScript>(false);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(appLog.Contains(engine::LogLevel::Error, "Link Tag Name Already Exists: PrefabText"));
  for (PrefabScript* p : made) EXPECT_EQ(p->_text.Get(), text);
}
