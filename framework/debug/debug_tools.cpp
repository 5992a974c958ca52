/*
 * Assembles the developer tools as one object tree and returns pointers to the parts, creating the
 * children in the order in which they should boot.
 */
#include "framework/debug/debug_tools.h"

#include "framework/debug/nq_debug_commander.h"
#include "framework/debug/nq_debug_key_invoker.h"
#include "framework/debug/nq_debug_labels.h"
#include "framework/tuner/nq_tuner.h"

DebugToolsParts BuildDebugTools(engine::World& world, engine::SceneObject* parent) {
  DebugToolsParts parts;
  // Stays in force until the function returns, by which time the references are set and the
  // objects that start off are switched off.
  engine::ConstructionScope scope(world);
  parts.root = world.CreateObject("DebugTools", parent);
  auto child = [&](const char* name) { return world.CreateObject(name, parts.root); };
  parts.invoker = child("TapInvoker")->AddComponent<NQDebugTapInvoker>();
  parts.commander = child("Commander")->AddComponent<NQDebugCommander>();
  engine::SceneObject* labels = child("DebugLabels");
  parts.labels = labels->AddComponent<NQDebugLabelManager>();
  engine::SceneObject* background = world.CreateObject("LabelBackground", labels);
  background->SetActive(false);
  // The manager gets its background here, already inactive.
  parts.labels->_background = background;
  engine::SceneObject* console = child("DebugConsole");
  parts.console = console->AddComponent<NQDebugConsole>();
  console->SetActive(false);
  parts.overlay = child("DebugSwitch")->AddComponent<DebugOverlayController>();
  // Both meters share one object, so switching that object on or off affects the two together.
  engine::SceneObject* meters = child("Meters");
  parts.frameRate = meters->AddComponent<FrameRate>();
  parts.memory = meters->AddComponent<MemoryDisplay>();
  parts.tuner = child("Tuner")->AddComponent<NQTuner>();
  return parts;
}
