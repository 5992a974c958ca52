#pragma once
// The usual set of developer tools as one object tree, for the scenes of debug builds:
//
//   DebugTools
//   ├── TapInvoker     NQDebugTapInvoker (boots first: the commander hangs on its chain)
//   ├── Commander      NQDebugCommander
//   ├── DebugLabels    NQDebugLabelManager, with its LabelBackground (off)
//   ├── DebugConsole   NQDebugConsole (off until the debug switch turns on)
//   ├── DebugSwitch    DebugOverlayController
//   ├── Meters         FrameRate, MemoryDisplay
//   └── Tuner          NQTuner (immediate-mode window)
//
// Boot the tree like any scene tree (the loaders of framework/boot do); a notification centre
// must boot before it. Code outside `#if TRAINER_DEBUG_TOOLS` never names these components.

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

class NQDebugTapInvoker;
class NQDebugCommander;
class NQDebugLabelManager;
class NQDebugConsole;
class DebugOverlayController;
class FrameRate;
class MemoryDisplay;
class NQTuner;

struct DebugToolsParts {
  engine::SceneObject* root = nullptr;
  NQDebugTapInvoker* invoker = nullptr;
  NQDebugCommander* commander = nullptr;
  NQDebugLabelManager* labels = nullptr;
  NQDebugConsole* console = nullptr;
  DebugOverlayController* overlay = nullptr;
  FrameRate* frameRate = nullptr;
  MemoryDisplay* memory = nullptr;
  NQTuner* tuner = nullptr;
};

DebugToolsParts BuildDebugTools(engine::World& world, engine::SceneObject* parent = nullptr);
