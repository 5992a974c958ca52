#pragma once
// What a game screen needs around it when it is opened on its own, without the app's flow (the
// games' tests, benchmarks and the developer flag): the string table of a locale, the palette,
// the mini-game registry with the shipped entries (so logs carry their leaderboards), the sound
// library, an event system with the app's input module and a 1080 × 1920 canvas. The game adds
// its own services to `services` and opens its screen under `canvas`.

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "ui/localization/supported_locales.h"

struct StandaloneServices {
  engine::SceneObject* services = nullptr;
  engine::SceneObject* canvas = nullptr;
};

StandaloneServices BuildStandaloneServices(engine::World& world, SupportedLocales locale);
