/*
 * Walks the world's objects and turns their registered member markers into a tree of tunables.
 * BuildTree is static and returns a fresh tree; EnumerateTunables stores one in the tuner, where
 * GetTunables hands it out. Types reach the walk through the global registry, so registration has
 * to come before enumeration.
 */
#include "framework/tuner/nq_tuner.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/tuner/tuner_ui.h"

void NQTuner::NQInitialize() {
  // Set before the panel is added, so the panel can already reach this tuner through the provider.
  NQTunerProvider::SetProvider(this);
  if (UseOnGUI) {
    _tunerUI = Owner()->AddComponent<TunerUI_OnGUI>();
  } else {
    auto* panel = Owner()->AddComponent<TunerUI_Hololens>();
    panel->Initialize();
    _tunerUI = panel;
  }
}

std::shared_ptr<TunableDict> NQTuner::BuildTree(engine::World& world) {
  auto tree = std::make_shared<TunableDict>();
  const engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  world.VisitObjects(false, [&](const engine::SceneObject& object) {
    // The visitor gives const objects, but tunables hold mutable handles because the panel calls
    // methods and writes fields through them.
    auto* go = const_cast<engine::SceneObject*>(&object);
    for (engine::Component* c : go->AllComponents()) {
      // The lookup uses the component's exact run-time class: an unregistered class is skipped
      // even if its base is registered.
      const engine::TypeInfo* type = registry.Find(std::type_index(typeid(*c)));
      if (!type) continue;
      for (const engine::TypeInfo* t = type; t; t = t->Base())
        if (const TunerMembers* members = t->Extension<TunerMembers>())
          for (const TunerMembers::Member& m : members->methods)
            tree->AddTunable(std::make_unique<TunableFunc>(go, c, m.name, m.invoke));
      // A second walk over the bases, rather than one combined loop, keeps inherited methods ahead
      // of the class's own fields.
      for (const engine::TypeInfo* t = type; t; t = t->Base()) {
        const TunerMembers* members = t->Extension<TunerMembers>();
        if (!members) continue;
        for (const TunerMembers::Member& m : members->fields) {
          switch (m.kind) {
            case TunerMembers::Kind::Int:
              tree->AddTunable(std::make_unique<TunableInt>(go, c, m.name, m.address, m.intAttrib));
              break;
            case TunerMembers::Kind::Float:
              tree->AddTunable(
                  std::make_unique<TunableFloat>(go, c, m.name, m.address, m.floatAttrib));
              break;
            case TunerMembers::Kind::Bool:
              tree->AddTunable(std::make_unique<TunableBool>(go, c, m.name, m.address));
              break;
            default:
              break;  // a marker of another kind gives nothing
          }
        }
      }
    }
    return true;
  });
  return tree;
}

// The old tree is replaced, not edited, so a holder of it can finish iterating undisturbed.
void NQTuner::EnumerateTunables() { _tunableDict = BuildTree(world()); }

void TunerEx1::DoStuff() { engine::log::Info("TunerFunc DoStuff"); }

const engine::TypeInfo& TunerEx1::StaticType() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<TunerEx1>("TunerEx1")
          .With<TunerMembers>("DoStuff", TunerFuncAttrib(), &TunerEx1::DoStuff)
          .With<TunerMembers>("MyInt", TunerIntAttrib(0, 100), &TunerEx1::MyInt)
          .With<TunerMembers>("MyFloat", TunerFloatAttrib(0, 100), &TunerEx1::MyFloat)
          .With<TunerMembers>("MyBool", TunerBoolAttrib(), &TunerEx1::MyBool)
          .Done();
  return type;
}

engine::Routine NQTunerExampleSceneLoader::DoCustomBootstrap() { co_await engine::NextFrame(); }

// Without this registration BuildTree finds no type for a TunerEx1 component and passes over it.
void RegisterTunerTypes() { engine::TypeRegistry::Global().Register<TunerEx1>(); }
