/*
 * Answers each back-end request with a delayed failure. Every method drops its inputs and success
 * callback and passes the failure callback to FailLater with the values that callback expects.
 * FailLater binds them into a call without arguments, and Later logs an error and posts that call
 * to the current world's main-thread queue. Because the answer is queued, the caller's own code
 * finishes before its failure callback runs.
 */
#include "data/null_data_backend.h"

#include <utility>

#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "framework/zj_debug.h"

namespace {

// Runs `answer` at the next frame of the current world.
void Later(std::function<void()> answer) {
  // Logged before the world is checked, so a request whose answer is dropped for lack of a world
  // still leaves a trace.
  ZJDebug::LogError("No back end is set");
  if (engine::World* world = engine::World::Current())
    engine::MainThreadQueue::Of(*world).Post(std::move(answer));
}

// Takes a callback of any signature along with its arguments, so one helper serves failures
// reported as text, as text with a flag, or as a code.
template <class F, class... A>
void FailLater(F onFailure, A... args) {
  // Without a failure callback nothing is queued, and nothing is logged either.
  if (!onFailure) return;
  // The arguments are captured by value because the call runs after the request method has
  // returned.
  Later([onFailure = std::move(onFailure), args...] { onFailure(args...); });
}

// A std::string, so each queued answer holds its own copy of the text. It is built during static
// initialisation, so no request should be made from another file's static constructors.
const std::string kText = NullDataBackend::kMessage;

}  // namespace

void NullDataBackend::CreateAccountOrLogin(SuccessCallback, FailureCallback onFailure) {
  FailLater(std::move(onFailure), kText);
}
void NullDataBackend::LoginWithEmail(std::string, std::string, AccountIdCallback,
                                     EmailLoginFailureCallback onFailure) {
  // This callback takes two values, so the queued call is onFailure(kText, false).
  FailLater(std::move(onFailure), kText, false);
}
void NullDataBackend::SendAccountRecoveryEmail(std::string, SuccessCallback,
                                               CodeFailureCallback onFailure) {
  // This callback takes a number and no text.
  FailLater(std::move(onFailure), -1);
}
void NullDataBackend::SubmitGameResult(std::vector<std::string>, SuccessCallback,
                                       FailureCallback onFailure) {
  FailLater(std::move(onFailure), kText);
}
void NullDataBackend::RetrieveTopRecords(std::string, int32_t, LeaderboardCallback,
                                         FailureCallback onFailure) {
  FailLater(std::move(onFailure), kText);
}
void NullDataBackend::RetrieveProximalRecords(std::string, LeaderboardCallback,
                                              FailureCallback onFailure, int32_t) {
  FailLater(std::move(onFailure), kText);
}
void NullDataBackend::SetBackendLanguage(std::string, SuccessCallback, FailureCallback onFailure) {
  FailLater(std::move(onFailure), kText);
}
void NullDataBackend::AddAccountDetails(std::string, std::string, std::string, SuccessCallback,
                                        FailureCallback errorCallBack) {
  FailLater(std::move(errorCallBack), kText);
}
void NullDataBackend::GetStatsData(engine::Handle<MinigameDataBase>, SuccessCallback,
                                   FailureCallback onFailure) {
  FailLater(std::move(onFailure), kText);
}
void NullDataBackend::GetPrizingData(PrizingDataCallback, FailureCallback onFailure) {
  FailLater(std::move(onFailure), kText);
}
void NullDataBackend::GetVardelUserInfo(std::string, std::string, std::string, std::string,
                                        UserInfoCallback, PrizingFailureCallback onFailure) {
  // The prize calls report a code instead of text; this one differs from the code in
  // ClaimPrizeRequest, so a caller can tell which step failed.
  FailLater(std::move(onFailure), PrizingErrorCodes::BackendGetUserInfoError);
}
void NullDataBackend::ClaimPrizeRequest(int32_t, std::string, std::string, std::string, std::string,
                                        std::string, TextCallback,
                                        PrizingFailureCallback onFailure) {
  FailLater(std::move(onFailure), PrizingErrorCodes::BackendClaimPrizeError);
}
void NullDataBackend::SetClaimedPrizes(std::string, SuccessCallback, FailureCallback onFailure) {
  FailLater(std::move(onFailure), kText);
}
void NullDataBackend::SetTutorialProgress(TutorialCounts, SuccessCallback,
                                          FailureCallback onFailure) {
  FailLater(std::move(onFailure), kText);
}
void NullDataBackend::SaveProgression(std::string, SuccessCallback, FailureCallback onFailure) {
  FailLater(std::move(onFailure), kText);
}
void NullDataBackend::GetInitialAccountState(InitialStateCallback, FailureCallback onFailure) {
  FailLater(std::move(onFailure), kText);
}
void NullDataBackend::SkipDays(int32_t, SuccessCallback, FailureCallback onFailure) {
  FailLater(std::move(onFailure), kText);
}
void NullDataBackend::WritePlayerEvent(std::string, std::string, SuccessCallback,
                                       FailureCallback onFailure) {
  FailLater(std::move(onFailure), kText);
}
