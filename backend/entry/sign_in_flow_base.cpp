/*
 * Ties a sub-screen to its host; `Hide` is virtual, so overrides run here.
 */
#include "backend/entry/sign_in_flow_base.h"

#include "backend/entry/entry_screen_controller.h"

void SignInFlowBase::Init(EntryScreenController* host) {
  _entryScreenController = engine::Handle<EntryScreenController>(host);
  Hide();
}
