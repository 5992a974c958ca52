#pragma once
// The free build's account creation and e-mail sign-in screens (account_screens.h), laid out for
// the 1080 × 1920 reference under the entry screen's shared content, each with its fields, lock
// icons, switches, buttons and, for account creation, the terms and privacy documents. They set
// the host's `_createAccountController` and `_emailSignInController`.

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

class EntryScreenController;

void BuildAccountScreens(engine::World& world, engine::SceneObject* parent, EntryScreenController* host);
