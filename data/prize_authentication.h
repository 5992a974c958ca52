#pragma once
// What the prize grid needs of the operator's web account, without the web account itself
// (which lives above the data layer): prove a signed-in operator session with the real-money
// form done, and log the operator page out after a claim. The back-end layer registers the
// factory that makes one for a web-account screen; without one the grid gets an authentication
// that fails every check with NotLoggedInToVardel and has nothing to log out.

#include <functional>
#include <memory>

#include "data/prizing_error_codes.h"

namespace engine {
class SceneObject;
}

class IPrizeAuthentication {
 public:
  using Action = std::function<void()>;
  using FailureCallback = std::function<void(PrizingErrorCodes)>;
  virtual ~IPrizeAuthentication() = default;
  // Ends in exactly one of its callbacks.
  virtual void AuthenticateWithServer(Action onSuccess, FailureCallback onFailure) = 0;
  // Ends in exactly one of its callbacks (either may be empty).
  virtual void LogoutWithServer(Action onFinished, Action onFailure) = 0;
};

namespace PrizeAuthentications {
using Factory = std::function<std::unique_ptr<IPrizeAuthentication>(engine::SceneObject* webAccountScreen)>;
void SetFactory(Factory factory);
// One for the screen (the object that carries the web-view account).
std::unique_ptr<IPrizeAuthentication> Make(engine::SceneObject* webAccountScreen);
}  // namespace PrizeAuthentications
