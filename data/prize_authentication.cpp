/*
 * Keeps a single process-wide factory and builds authentications through it; when no factory is
 * set, or the factory returns null, Make falls back to an object that fails at once, so callers
 * need no null check.
 */
#include "data/prize_authentication.h"

namespace {

class NoPrizeAuthentication : public IPrizeAuthentication {
 public:
  void AuthenticateWithServer(Action, FailureCallback onFailure) override {
    if (onFailure) onFailure(PrizingErrorCodes::NotLoggedInToVardel);
  }
  void LogoutWithServer(Action, Action onFailure) override {
    if (onFailure) onFailure();
  }
};

// Being a function-local static, the factory is constructed on first use, so registering one
// during static initialisation works too.
PrizeAuthentications::Factory& CurrentFactory() {
  static PrizeAuthentications::Factory factory;
  return factory;
}

}  // namespace

void PrizeAuthentications::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

std::unique_ptr<IPrizeAuthentication> PrizeAuthentications::Make(engine::SceneObject* webAccountScreen) {
  if (const Factory& factory = CurrentFactory())
    if (auto made = factory(webAccountScreen)) return made;
  return std::make_unique<NoPrizeAuthentication>();
}
