#pragma once
// The entry and offline screens' content, laid out for the 1080 × 1920 reference. The app's
// state templates call these on their root (which carries the state component):
//
// - `BuildEntryScreen(world, root)`: `EntryScreenController` on `root`, and under it the shared
//   content (title, card fan, subtitle, back arrow, message box), the language screen and the
//   play screen with its age gate, sign-out confirmation and the terms and privacy documents.
//   The free build's account creation and e-mail sign-in come from `BuildAccountScreens`
//   (account_templates.h); the operator web account screen's own builder adds it.
// - `BuildOfflineScreen(world, root)`: `OfflineAppScreenController` on `root`, with the offline
//   message, a play tile for Vizo Revov and one for Zudorovod Iviz (a "coming" tile while its
//   game screen is not built) and the button that goes back online.
//
// `RegisterEntryTemplates` registers the document piece the documents are split into
// ("Prefabs/DocumentPiece").

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {
class TemplateRegistry;
}

inline constexpr const char* kDocumentPieceTemplate = "Prefabs/DocumentPiece";

// A full-screen document (terms or privacy) with its close button, inactive until opened.
engine::SceneObject* DocumentPopup(engine::World& world, engine::SceneObject* parent, const char* name,
                                   const char* titleKey, bool terms);
void BuildEntryScreen(engine::World& world, engine::SceneObject* root);
void BuildOfflineScreen(engine::World& world, engine::SceneObject* root);
void RegisterEntryTemplates(engine::TemplateRegistry& registry);
