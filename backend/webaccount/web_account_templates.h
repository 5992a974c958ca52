#pragma once
// Where the operator web account lives in the app (real-prize build):
//
// - `BuildWebAccountLayer(world, canvas, allowedOrigins)`, in the main scene's canvas above the
//   screens: a layer holding the web background (`WebBackgroundHelper`: the dimmed image, link
//   "WebBackground", and the back arrow) and the `WebViewAccount` (link "WebViewAccount"; the
//   spinner by link "UI_LoadSpinner"), whose pages may post messages from the origin of the page
//   it opens and from `allowedOrigins` only.
// - `BuildWebAccountScreen(world, entryRoot)`: the entry screen's operator account sub-screen
//   (`WebAccountScreenController`, web_account_screen.h) under the entry screen built on
//   `entryRoot`; in debug builds with the fake-login panel (a user name field and a button).
// - `RegisterWebAccountTypes` declares their link fields.

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

void BuildWebAccountLayer(engine::World& world, engine::SceneObject* canvas, std::vector<std::string> allowedOrigins);
void BuildWebAccountScreen(engine::World& world, engine::SceneObject* entryRoot);
void RegisterWebAccountTypes();
