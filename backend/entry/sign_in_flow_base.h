#pragma once
// A sub-screen of the entry screen (entry_screen_controller.h): `Init(host)` stores the host and
// hides the sub-screen; `Show` and `Hide` switch its object.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

class EntryScreenController;

class SignInFlowBase : public engine::Component {
 public:
  virtual void Init(EntryScreenController* host);
  virtual void Show() { Owner()->SetActive(true); }
  virtual void Hide() { Owner()->SetActive(false); }
  bool IsShown() const { return Owner()->ActiveSelf(); }

 protected:
  EntryScreenController* Host() const { return _entryScreenController.Get(); }
  engine::Handle<EntryScreenController> _entryScreenController;
};

// The operator web account screen's two pages (the real-prize build's join and login), as the
// entry screen opens them.
class IWebAccountPages {
 public:
  virtual ~IWebAccountPages() = default;
  virtual void ShowJoin() = 0;
  virtual void ShowLogin() = 0;
};
