/*
 * Tests the path from marked members to a tuner tree, and from that tree to the two panels that
 * edit it. The fixture registers the reflected types first; NQTuner::BuildTree then turns a world
 * into objects, components and members. A tree holds the values read when it was built: edits go
 * through to the component, but the component's own changes show up only in a new tree. The panel
 * tests start an NQTuner with NQInitialize, take its Panel and work it through GUI clicks, widget
 * calls or a scripted pad.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/gui_driver.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/text/culture.h"
#include "engine/ui/ui_builder.h"
#include "framework/tuner/nq_tuner.h"
#include "framework/tuner/tuner_ui.h"

using engine::SceneObject;

namespace {

// A second marked class deriving from the example, with a static member, a bare base marker and
// a method of its own.
class TunerEx2 : public TunerEx1 {
 public:
  // A static member can be marked like an ordinary field; it is listed before the inherited
  // fields, as "Speed=4".
  static int Speed;
  // Has no With entry in StaticType, so the tree has no row for it.
  float Unmarked = 1;
  // Carries only the bare BaseTunerAttrib, which names no kind of tunable, and is absent from the
  // expected tree as well.
  int Ignored = 3;
  void Reset() { MyInt = 0; }
  // The local static is built on the first call and shared from then on. Naming TunerEx1 as the
  // base brings in the inherited members, which is why DoStuff and MyInt also appear under
  // TunerEx2.
  static const engine::TypeInfo& StaticType() {
    static const engine::TypeInfo type = engine::TypeInfo::Build<TunerEx2, TunerEx1>("TunerEx2")
                                             .With<TunerMembers>("Reset", TunerFuncAttrib(), &TunerEx2::Reset)
                                             .With<TunerMembers>("Speed", TunerIntAttrib(1, 9), &TunerEx2::Speed)
                                             .With<TunerMembers>("Ignored", BaseTunerAttrib(), &TunerEx2::Ignored)
                                             .Done();
    return type;
  }
};
int TunerEx2::Speed = 4;

// Has no type description, so an object carrying only this component gets no row at all, not even
// a "GO" one.
struct Unregistered : engine::Component {};

// Flattens a tree into one string per node in the order Iterate visits them, so a test can compare
// structure, order and values in a single expectation. A component comes out as "MB TunerEx1", an
// int as "MyInt=5" and a method as "DoStuff()".
std::vector<std::string> Walk(const TunableDict& tree) {
  std::vector<std::string> out;
  tree.Iterate([&](TunableGo& go) { out.push_back("GO " + go.Name); },
               [&](TunableMB& mb) { out.push_back("MB " + mb.Name); },
               [&](BaseTunable& t) {
                 std::string text = t.Name;
                 if (auto* i = dynamic_cast<TunableInt*>(&t)) text += "=" + std::to_string(i->Value);
                 // The cast to int keeps the text short: 50.0f becomes "50" rather than
                 // "50.000000". Fractions are lost, so Walk suits whole values only.
                 if (auto* f = dynamic_cast<TunableFloat*>(&t)) text += "=" + std::to_string(static_cast<int>(f->Value));
                 if (auto* b = dynamic_cast<TunableBool*>(&t)) text += b->Value ? "=true" : "=false";
                 if (dynamic_cast<TunableFunc*>(&t)) text += "()";
                 out.push_back(text);
               });
  return out;
}

class TunerTest : public ::testing::Test {
 protected:
  // Runs for each test, because gtest builds a new fixture every time, while the type registry is
  // global and keeps its entries between tests.
  TunerTest() {
    RegisterTunerTypes();
    engine::TypeRegistry::Global().Register<TunerEx2>();
  }
  // Declared before gui, which is constructed from it; members are destroyed in reverse order, so
  // the driver goes first.
  engine::World world;
  debug_test::GuiDriver gui{world};
};

}  // namespace

TEST_F(TunerTest, TreeOfMarkedMembers) {
  SceneObject* a = world.CreateObject("Alpha");
  a->AddComponent<TunerEx1>();
  a->AddComponent<Unregistered>();
  auto* disabled = a->AddComponent<TunerEx2>();
  disabled->SetEnabled(false);
  SceneObject* b = world.CreateObject("Beta");
  b->AddComponent<TunerEx1>()->MyInt = 9;
  SceneObject* hidden = world.CreateObject("Hidden");
  hidden->AddComponent<TunerEx1>();
  hidden->SetActive(false);
  world.CreateObject("Plain")->AddComponent<Unregistered>();

  auto tree = NQTuner::BuildTree(world);
  EXPECT_EQ(Walk(*tree), (std::vector<std::string>{
                             "GO Alpha", "MB TunerEx1", "DoStuff()", "MyInt=5", "MyFloat=50", "MyBool=true",
                             "MB TunerEx2", "Reset()", "DoStuff()", "Speed=4", "MyInt=5", "MyFloat=50",
                             "MyBool=true",
                             "GO Beta", "MB TunerEx1", "DoStuff()", "MyInt=9", "MyFloat=50", "MyBool=true"}))
      << "methods first, own then inherited; fields likewise; a disabled component is scanned; an "
         "inactive object and unmarked components are not";
}

TEST_F(TunerTest, ValuesAreWrittenOnlyWhenTheyChange) {
  auto* ex = world.CreateObject("Example")->AddComponent<TunerEx1>();
  auto tree = NQTuner::BuildTree(world);
  auto& tunables = tree->TunableGos[0]->MbList[0]->TunableList;
  // Members are listed with methods first: 0 is DoStuff, 1 MyInt, 2 MyFloat and 3 MyBool. The
  // indices below depend on that order.
  auto* myInt = dynamic_cast<TunableInt*>(tunables[1].get());
  ASSERT_NE(myInt, nullptr);
  EXPECT_EQ(myInt->Attrib.Min, 0);
  EXPECT_EQ(myInt->Attrib.Max, 100);
  myInt->SetValue(7);
  EXPECT_EQ(ex->MyInt, 7);
  ex->MyInt = 11;  // the component's own change is not seen until the next enumeration
  // The tunable compares with its own Value, still 7 from the first call, and not with the
  // component. It sees no change, so the 11 survives.
  myInt->SetValue(7);
  EXPECT_EQ(ex->MyInt, 11) << "the same value writes nothing";
  EXPECT_EQ(myInt->Value, 7);

  engine::LogCapture log;
  dynamic_cast<TunableFunc*>(tunables[0].get())->Invoke();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "TunerFunc DoStuff"));
  dynamic_cast<TunableBool*>(tunables[3].get())->SetValue(false);
  EXPECT_FALSE(ex->MyBool);

  // The tree outlives the component here, so each tunable has to notice by itself that its target
  // is gone.
  world.DestroyImmediate(ex->Owner());
  EXPECT_FALSE(myInt->IsLive());
  myInt->SetValue(3);  // nothing to write into: no crash
  // Empties the log so that a count of zero proves Invoke did not run the method.
  log.Clear();
  dynamic_cast<TunableFunc*>(tunables[0].get())->Invoke();
  EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(TunerTest, ImmediateModeWindowOpensCollapsedAndChangesValues) {
  EXPECT_EQ(NQTunerProvider::provider()->GetTunables(), nullptr) << "the null tuner: no tree";
  SceneObject* sample = world.CreateObject("Sample");
  auto* ex = sample->AddComponent<TunerEx1>();
  auto* tuner = world.CreateObject("Tuner")->AddComponent<NQTuner>();
  // UseOnGUI is left as it is, which yields the immediate-mode window; the widget test sets it to
  // false before this call.
  tuner->NQInitialize();
  auto* window = dynamic_cast<TunerUI_OnGUI*>(tuner->Panel());
  ASSERT_NE(window, nullptr);
  gui.Frames(2);
  ASSERT_TRUE(gui.Click("TUNER"));
  EXPECT_TRUE(window->IsActive());
  // The window is drawn frame by frame: a click changes state, and only the next frame draws the
  // result. Each lookup that depends on a click therefore needs a Frame before it.
  gui.Frame();
  EXPECT_NE(gui.Find("Sample", "toggle"), nullptr) << "one section named after its object";
  EXPECT_EQ(gui.Find("TunerEx1", "toggle"), nullptr) << "collapsed";

  // Sections open one level at a time: the object's toggle reveals the component's, and that one
  // reveals the member controls.
  ASSERT_TRUE(gui.Click("Sample", "toggle"));
  gui.Frame();
  ASSERT_TRUE(gui.Click("TunerEx1", "toggle"));
  gui.Frame();
  EXPECT_NE(gui.Find("Sample.DoStuff", "button"), nullptr);
  EXPECT_NE(gui.Find("Sample.MyInt : 5", "text"), nullptr);
  EXPECT_NE(gui.Find("Sample.MyInt", "slider"), nullptr);
  EXPECT_NE(gui.Find("Sample.MyFloat : 50", "text"), nullptr);
  EXPECT_NE(gui.Find("Sample.MyBool", "toggle"), nullptr);

  engine::LogCapture log;
  ASSERT_TRUE(gui.Click("Sample.DoStuff"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "TunerFunc DoStuff")) << "a method called at run time";
  gui.Frame();
  ASSERT_TRUE(gui.Click("Sample.MyBool", "toggle"));
  EXPECT_FALSE(ex->MyBool) << "a field changed at run time";
  // Truncation goes toward zero, so 42.9 gives 42 rather than 43, and -0.7 gives 0 rather than -1.
  EXPECT_EQ(TunerUI_OnGUI::IntFromSlider(42.9f), 42) << "an int slider truncates";
  EXPECT_EQ(TunerUI_OnGUI::IntFromSlider(-0.7f), 0);

  // Closing and opening again enumerates afresh, everything collapsed.
  ex->MyInt = 77;
  gui.Frame();
  ASSERT_TRUE(gui.Click("TUNER"));
  EXPECT_FALSE(window->IsActive());
  gui.Frame();
  ASSERT_TRUE(gui.Click("TUNER"));
  gui.Frame();
  EXPECT_EQ(gui.Find("TunerEx1", "toggle"), nullptr);
  ASSERT_TRUE(gui.Click("Sample", "toggle"));
  gui.Frame();
  ASSERT_TRUE(gui.Click("TunerEx1", "toggle"));
  gui.Frame();
  EXPECT_NE(gui.Find("Sample.MyInt : 77", "text"), nullptr);

  auto game = engine::CreateCanvas(world, "Game");
  engine::CreateImage(game.object, "Felt", engine::Color{0.06f, 0.32f, 0.2f, 1})->GetRectTransform()->Stretch();
  gui.Frame();
  gui.Screenshot("tuner_window.png");

  // Destroyed while the window is open, so its tree still has an entry for the object when the
  // next frames are drawn.
  world.DestroyImmediate(sample);
  gui.Frames(2);  // a destroyed object is passed over, not drawn
  EXPECT_EQ(gui.Find("Sample", "toggle"), nullptr);
  // With the tuner gone, the provider falls back to the null tuner, whose tree is null, just as at
  // the start of the test.
  world.DestroyImmediate(tuner->Owner());
  EXPECT_EQ(NQTunerProvider::provider()->GetTunables(), nullptr);
}

namespace {

// A pad driven by plain fields. ReadButtons copies them into the value arrays, so a changed field
// has no effect until the test calls Update.
struct ScriptedPad : PadInfo {
  bool a = false, right = false;
  float stick = 0;
  void ReadButtons() override {
    m_boolButtonValues[Index(Button::A)] = a;
    m_boolButtonValues[Index(Button::DPadRight)] = right;
    m_analogButtonValues[Index(AnalogButton::RightStickX)] = stick;
  }
};

}  // namespace

TEST_F(TunerTest, WidgetPanelStepsValuesAndFoldsSections) {
  auto* ex = world.CreateObject("Sample")->AddComponent<TunerEx1>();
  // Starts the int at the marker's maximum of 100, so a step to 101 shows that the bounds are not
  // applied. The 0.25 lets one step down of 0.5 cross zero to -0.25.
  ex->MyInt = 100;
  ex->MyFloat = 0.25f;
  auto* tuner = world.CreateObject("Tuner")->AddComponent<NQTuner>();
  // Has to be set before NQInitialize for the panel to be the widget one.
  tuner->UseOnGUI = false;
  tuner->NQInitialize();
  auto* panel = dynamic_cast<TunerUI_Hololens*>(tuner->Panel());
  ASSERT_NE(panel, nullptr);
  panel->ToggleUI();
  gui.Frames(3);  // the panel's boot takes its frames
  ASSERT_NE(panel->Canvas(), nullptr);
  auto* list = panel->Canvas()->GetComponentInChildren<TunerUIPanel>(true);
  ASSERT_NE(list, nullptr);
  const auto& widgets = list->Widgets();
  ASSERT_EQ(widgets.size(), 6u) << "object, component, method, int, float, bool";
  EXPECT_EQ(list->CurrentSelection(), 0);
  for (size_t i = 0; i < widgets.size(); ++i) {
    EXPECT_EQ(widgets[i]->IsSelected(), i == 0) << i;
    EXPECT_EQ(widgets[i]->Owner()->ActiveSelf(), i == 0) << "only object buttons start visible";
  }
  // The widgets follow the order of the tree, and these casts rely on it. Index 2, the method, is
  // left out because the test does not use it.
  auto* go = dynamic_cast<TunerUI_GoButton*>(widgets[0].Get());
  auto* mb = dynamic_cast<TunerUI_MBButton*>(widgets[1].Get());
  auto* intWidget = dynamic_cast<TunerUI_Int*>(widgets[3].Get());
  auto* floatWidget = dynamic_cast<TunerUI_Float*>(widgets[4].Get());
  auto* boolWidget = dynamic_cast<TunerUI_Bool*>(widgets[5].Get());
  ASSERT_TRUE(go && mb && intWidget && floatWidget && boolWidget);
  EXPECT_EQ(go->Name->text, "GO: Sample");
  EXPECT_EQ(mb->Name->text, "MB: TunerEx1");
  EXPECT_EQ(boolWidget->Name->text, "Bool: MyBool");
  EXPECT_EQ(boolWidget->ButtonText->text, "TRUE");

  // Both levels have to be opened before the member rows are visible and the int's "+" can be
  // clicked.
  go->OnOpenButton();
  mb->OnOpenButton();
  gui.Frames(2);  // the panel fits its new rows
  ASSERT_TRUE(gui.Click("+")) << "the first + is the int's up button";
  EXPECT_EQ(ex->MyInt, 101) << "steps are not clamped to the marker's bounds";
  EXPECT_EQ(intWidget->ValueText->text, "101");
  floatWidget->OnDownButton();
  EXPECT_FLOAT_EQ(ex->MyFloat, -0.25f);
  EXPECT_EQ(floatWidget->ValueText->text, "-0.25");
  boolWidget->OnToggleButton();
  EXPECT_FALSE(ex->MyBool);
  EXPECT_EQ(boolWidget->ButtonText->text, "FALSE");

  // Closing the object button closes its component buttons too.
  go->OnCloseButton();
  // Reopening the object shows the component's row again, but that row was closed along with it,
  // so the member rows stay hidden.
  go->OnOpenButton();
  EXPECT_TRUE(mb->Owner()->ActiveSelf());
  EXPECT_FALSE(mb->IsOpen);
  EXPECT_FALSE(intWidget->Owner()->ActiveSelf());

  ScriptedPad pad;
  pad.right = true;
  pad.Update();
  // Called directly on a widget whose row is hidden at this point; the value changes all the same.
  intWidget->UpdateJoy(pad);
  EXPECT_EQ(ex->MyInt, 102);
  intWidget->UpdateJoy(pad);
  EXPECT_EQ(ex->MyInt, 103) << "just pressed both times: the previous state was not updated";
  // A second Update with the button still down turns "just pressed" into "held", which no longer
  // steps the value.
  pad.Update();
  intWidget->UpdateJoy(pad);
  EXPECT_EQ(ex->MyInt, 103) << "held, not just pressed";
  pad.right = false;
  pad.stick = 0.05f;
  pad.Update();
  intWidget->UpdateJoy(pad);
  EXPECT_EQ(ex->MyInt, 103) << "inside the dead zone";
  // One call with the stick at -0.5 takes 50 off the int, from 103 to 53, whereas a button press
  // moves it by 1.
  pad.stick = -0.5f;
  pad.Update();
  intWidget->UpdateJoy(pad);
  EXPECT_EQ(ex->MyInt, 53);
  pad.a = true;
  pad.Update();
  // Button A opens a component row. The stick is still at -0.5, which does not prevent it.
  mb->UpdateJoy(pad);
  EXPECT_TRUE(mb->IsOpen);

  panel->ToggleUI();
  gui.Frame();
  EXPECT_EQ(panel->Canvas(), nullptr) << "closing destroys the widgets";
}
