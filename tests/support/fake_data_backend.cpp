/*
 * Plays the data service inside the test process and answers from memory. A call with callbacks is
 * recorded, takes its scripted or default answer, and is queued as a closure holding its success
 * or failure path; the frame-start handler later runs the closures that are due. Getters, logout
 * and the plain setters skip the queue and act at once. State changes tied to an answer sit inside
 * its success or failure closure, so they show up only on delivery, just before the caller's
 * callback runs. Calls and answers share the world's unscaled clock, so frames must advance for
 * answers to arrive.
 */
#include "support/fake_data_backend.h"

#include <algorithm>
#include <utility>

#include "data/minigame_data_base.h"
#include "engine/data/json.h"
#include "framework/zj_debug.h"
#include "ui/tutorials/tutorial_progress.h"

namespace testing_support {

namespace {

// Callers may pass an empty callback. Invoking an empty std::function throws
// std::bad_function_call, so it is skipped here, while the state change in the surrounding closure
// still happens.
template <class F, class... A>
void Run(const F& callback, A&&... args) {
  if (callback) callback(std::forward<A>(args)...);
}

std::string Text(bool b) {
  return b ? "true" : "false";
}

}  // namespace

FakeDataBackend::FakeDataBackend(engine::World& world) : world_(world) {
  // The subscription captures this, so the token is kept for the destructor to remove it before
  // the object goes away.
  frameToken_ = world_.frameStart.Add([this] { DeliverDue(); }, this);
}

// Clearing the shared flag tells a DeliverDue still on the stack that its object is gone. Removing
// the subscription stops later frames from calling into freed memory.
FakeDataBackend::~FakeDataBackend() {
  *alive_ = false;
  world_.frameStart.Remove(frameToken_);
}

// Answers queue up per operation and each is used once, oldest first. Operations that don't go
// through Take, such as the getters and LogoutAccount, leave anything scripted for them unused.
void FakeDataBackend::Script(BackendOp op, FakeAnswer answer) {
  scripted_[op].push_back(std::move(answer));
}

// Replaces the earlier default. Unlike a scripted answer it isn't used up, so it serves each call
// made once the script has run out.
void FakeDataBackend::SetDefault(BackendOp op, FakeAnswer answer) {
  defaults_[op] = std::move(answer);
}

int FakeDataBackend::CallCount(BackendOp op) const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [op](const FakeCall& c) { return c.op == op; }));
}

// The listed cases are left out and everything else counts as a request, so a new BackendOp shows
// up here unless it is added to the list.
std::vector<BackendOp> FakeDataBackend::Requests() const {
  std::vector<BackendOp> out;
  for (const FakeCall& c : calls_) {
    switch (c.op) {
      case BackendOp::GetBackendEnvironment:
      case BackendOp::GetAccountId:
      case BackendOp::GetUserName:
      case BackendOp::GetUserEmailAddress:
      case BackendOp::GetTitleDataByKey:
      case BackendOp::GetWebURL:
      case BackendOp::GetConnectionState:
      case BackendOp::ResetConnectionState:
      case BackendOp::LogoutAccount:
      case BackendOp::SetBackendEnvironment:
        break;
      default:
        out.push_back(c.op);
    }
  }
  return out;
}

// Searches from the newest call back and gives null if the operation was not called. The pointer
// refers into calls_, so another recorded call or ClearCalls can invalidate it; copy what you need
// before going on.
const FakeCall* FakeDataBackend::LastCall(BackendOp op) const {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
    if (it->op == op) return &*it;
  return nullptr;
}

// Takes effect without a recorded call or a queued answer. The email is left as it was.
void FakeDataBackend::SignIn(std::string id, std::string name) {
  accountId = std::move(id);
  userName = std::move(name);
  state = DataBackendConnectionState::Connected;
}

void FakeDataBackend::Record(BackendOp op, std::vector<std::string> args) {
  calls_.push_back({op, std::move(args), world_.time().UnscaledTimeSinceStart()});
}

// Runs once per call, when the call is made, so a script added afterwards can't change an answer
// already pending. With one scripted failure and no default, the first call fails and the second
// succeeds.
FakeAnswer FakeDataBackend::Take(BackendOp op) {
  auto it = scripted_.find(op);
  if (it != scripted_.end() && !it->second.empty()) {
    // The answer is moved out before erase destroys its slot in the vector.
    FakeAnswer a = std::move(it->second.front());
    it->second.erase(it->second.begin());
    return a;
  }
  auto d = defaults_.find(op);
  return d == defaults_.end() ? FakeAnswer::Success() : d->second;
}

// Exactly one of the two closures is kept and the other is dropped, so a call can't both succeed
// and fail. A lost answer queues neither, which leaves the state as the call set it.
void FakeDataBackend::Answer(const FakeAnswer& answer, std::function<void()> onSucceed,
                             std::function<void()> onFail) {
  if (answer.kind == FakeAnswer::Kind::Lose) return;
  std::function<void()> deliver =
      answer.kind == FakeAnswer::Kind::Succeed ? std::move(onSucceed) : std::move(onFail);
  // A negative delay counts as zero. For example, a call at 3.0 with After(2.0f) is due at 5.0.
  // The order number records which call came first, whatever the delays are.
  pending_.push_back({world_.time().UnscaledTimeSinceStart() + std::max(answer.delay, 0.0f),
                      nextOrder_++, std::move(deliver)});
}

void FakeDataBackend::DeliverDue() {
  const float now = world_.time().UnscaledTimeSinceStart();
  // Due answers are moved out of pending_ before any of them runs, because a callback may make new
  // calls that append to pending_ and would invalidate the iterators. Such new answers wait for
  // the next frame start, even with no delay.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The small margin absorbs float rounding: an answer due at 5.0 is delivered in a frame at
    // 4.99995 instead of slipping to the next one.
    if (it->due <= now + 1e-4f) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Sorted by call, not by due time. If A is called before B with delays of 1.0 and 0.5, and the
  // next frame comes after both are due, A still arrives first.
  std::sort(due.begin(), due.end(),
            [](const Pending& a, const Pending& b) { return a.order < b.order; });
  // This local copy keeps the flag readable after the fake is destroyed; reading alive_ itself
  // would then touch freed memory. The remaining answers live in the local vector and are dropped
  // on return.
  std::shared_ptr<bool> alive = alive_;
  for (Pending& p : due) {
    p.deliver();
    if (!*alive) return;  // a callback destroyed the fake
  }
}

// --- IDataBackend --------------------------------------------------------------------------

void FakeDataBackend::SetBackendEnvironment(DatabackendEnvironment env) {
  Record(BackendOp::SetBackendEnvironment, {engine::NameOf(env)});
  environment = env;
}

DatabackendEnvironment FakeDataBackend::GetBackendEnvironment() {
  Record(BackendOp::GetBackendEnvironment);
  return environment;
}

std::optional<std::string> FakeDataBackend::GetAccountId() {
  Record(BackendOp::GetAccountId);
  return accountId;
}

std::string FakeDataBackend::GetUserName() {
  Record(BackendOp::GetUserName);
  return userName;
}

std::string FakeDataBackend::GetUserEmailAddress() {
  Record(BackendOp::GetUserEmailAddress);
  return email;
}

std::string FakeDataBackend::GetTitleDataByKey(TitleDataKeys key) {
  Record(BackendOp::GetTitleDataByKey, {engine::NameOf(key)});
  auto it = titleData.find(engine::NameOf(key));
  // A missing key gives an empty text, the same as a key stored with an empty value. Tests fill
  // titleData under the enum's name, not its number.
  return it == titleData.end() ? std::string() : it->second;
}

std::string FakeDataBackend::GetWebURL() {
  Record(BackendOp::GetWebURL);
  return webUrl;
}

void FakeDataBackend::CreateAccountOrLogin(SuccessCallback onSuccess, FailureCallback onFailure) {
  Record(BackendOp::CreateAccountOrLogin);
  FakeAnswer a = Take(BackendOp::CreateAccountOrLogin);
  // Set at once, before any answer. A lost answer therefore leaves the state at
  // AttemptingToConnect until something else changes it.
  state = DataBackendConnectionState::AttemptingToConnect;
  Answer(
      a,
      [this, onSuccess] {
        // An identity already present is kept. Otherwise deviceAccountId is read at delivery, so a
        // test can still change it while the login is pending.
        if (!accountId) accountId = deviceAccountId;
        state = DataBackendConnectionState::Connected;
        Run(onSuccess);
      },
      [this, onFailure, message = a.message] {
        state = DataBackendConnectionState::ConnectionFailed;
        Run(onFailure, message);
      });
}

void FakeDataBackend::LoginWithEmail(std::string emailAddress, std::string password,
                                     AccountIdCallback onSuccess,
                                     EmailLoginFailureCallback onFailure) {
  Record(BackendOp::LoginWithEmail, {emailAddress, password});
  FakeAnswer a = Take(BackendOp::LoginWithEmail);
  // The account id is fixed at the call, from the answer's text or else emailAccountId. This login
  // doesn't pass through AttemptingToConnect, and a failure leaves both the state and the identity
  // unchanged.
  Answer(
      a,
      [this, onSuccess, emailAddress, id = a.text.value_or(emailAccountId)] {
        accountId = id;
        email = emailAddress;
        state = DataBackendConnectionState::Connected;
        Run(onSuccess, id);
      },
      [onFailure, message = a.message, missing = a.missingAccount] {
        Run(onFailure, message, missing);
      });
}

void FakeDataBackend::SendAccountRecoveryEmail(std::string emailAddress, SuccessCallback onSuccess,
                                               CodeFailureCallback onFailure) {
  Record(BackendOp::SendAccountRecoveryEmail, {emailAddress});
  FakeAnswer a = Take(BackendOp::SendAccountRecoveryEmail);
  Answer(
      a, [onSuccess] { Run(onSuccess); }, [onFailure, code = a.code] { Run(onFailure, code); });
}

void FakeDataBackend::SubmitGameResult(std::vector<std::string> submissions,
                                       SuccessCallback onSuccess, FailureCallback onFailure) {
  Record(BackendOp::SubmitGameResult, submissions);
  std::optional<FakeAnswer> judged;
  // The judge sees the batch first. When it gives an answer, Take isn't called, so scripted
  // answers stay queued for a later batch.
  if (judgeGameResults) judged = judgeGameResults(submissions);
  FakeAnswer a = judged ? *judged : Take(BackendOp::SubmitGameResult);
  Answer(
      a,
      [this, onSuccess, submissions] {
        // Added on delivery, so a pending, failed or lost batch is not in acceptedBatches.
        acceptedBatches.push_back(submissions);
        Run(onSuccess);
      },
      [this, onFailure, message = a.message, requestFailed = a.requestFailed] {
        // Failures count as failed requests by default and drop the connection; an answer marked
        // AsScriptError reports its message but keeps the state.
        if (requestFailed) state = DataBackendConnectionState::NotConnected;
        Run(onFailure, message);
      });
}

void FakeDataBackend::RetrieveTopRecords(std::string statisticName, int32_t numRecordsToRetrieve,
                                         LeaderboardCallback onSuccess, FailureCallback onFailure) {
  Record(BackendOp::RetrieveTopRecords, {statisticName, std::to_string(numRecordsToRetrieve)});
  FakeAnswer a = Take(BackendOp::RetrieveTopRecords);
  // The requested count is only recorded. A board carried by the answer is handed over whole, so a
  // test must size it itself; without one the caller gets a default-constructed board.
  Answer(
      a,
      [onSuccess, board = a.leaderboard.value_or(LeaderboardResultData{})] {
        Run(onSuccess, board);
      },
      [onFailure, message = a.message] { Run(onFailure, message); });
}

void FakeDataBackend::RetrieveProximalRecords(std::string statisticName,
                                              LeaderboardCallback onSuccess,
                                              FailureCallback onFailure, int32_t maxRecords) {
  Record(BackendOp::RetrieveProximalRecords, {statisticName, std::to_string(maxRecords)});
  FakeAnswer a = Take(BackendOp::RetrieveProximalRecords);
  Answer(
      a,
      [onSuccess, board = a.leaderboard.value_or(LeaderboardResultData{})] {
        Run(onSuccess, board);
      },
      [onFailure, message = a.message] { Run(onFailure, message); });
}

DataBackendConnectionState FakeDataBackend::GetConnectionState() {
  Record(BackendOp::GetConnectionState);
  return state;
}

// Only the state changes: the identity stays, and a pending login can still set the state when it
// arrives.
void FakeDataBackend::ResetConnectionState() {
  Record(BackendOp::ResetConnectionState);
  state = DataBackendConnectionState::NotConnected;
}

void FakeDataBackend::SetBackendLanguage(std::string localeCode, SuccessCallback onSuccess,
                                         FailureCallback onFailure) {
  Record(BackendOp::SetBackendLanguage, {localeCode});
  FakeAnswer a = Take(BackendOp::SetBackendLanguage);
  Answer(
      a,
      [this, onSuccess, localeCode] {
        profileLanguage = localeCode;
        Run(onSuccess);
      },
      [onFailure, message = a.message] { Run(onFailure, message); });
}

// Pending answers aren't cancelled, so a login still in flight signs the fake in again on
// delivery. Stored player data also survives the logout.
void FakeDataBackend::LogoutAccount() {
  Record(BackendOp::LogoutAccount);
  accountId.reset();
  userName.clear();
  email.clear();
  state = DataBackendConnectionState::NotConnected;
}

void FakeDataBackend::AddAccountDetails(std::string name, std::string emailAddress,
                                        std::string password, SuccessCallback onSuccess,
                                        FailureCallback errorCallBack) {
  Record(BackendOp::AddAccountDetails, {name, emailAddress, password});
  FakeAnswer a = Take(BackendOp::AddAccountDetails);
  Answer(
      a,
      [this, onSuccess, name, emailAddress] {
        // An email already set, for instance by an e-mail login, is kept, while the user name is
        // overwritten each time.
        if (email.empty()) email = emailAddress;
        userName = name;
        Run(onSuccess);
      },
      [errorCallBack, message = a.message] { Run(errorCallBack, message); });
}

// Has no callbacks and takes no scripted answer, so the value is stored at once. The call is
// recorded as "true" or "false", but the player data holds "True" or "False"; tests must compare
// with the right spelling.
void FakeDataBackend::SetEmailPreferences(bool shareInfoWithQuellmark) {
  Record(BackendOp::SetEmailPreferences, {Text(shareInfoWithQuellmark)});
  playerData[std::string(BackendNames::ShareInfoWithQuellmark)] =
      shareInfoWithQuellmark ? "True" : "False";
}

void FakeDataBackend::GetStatsData(engine::Handle<MinigameDataBase> currentStats,
                                   SuccessCallback onSuccess, FailureCallback onFailure) {
  MinigameDataBase* data = currentStats.Get();
  Record(BackendOp::GetStatsData, {data ? engine::NameOf(data->GameType) : "<gone>"});
  FakeAnswer a = Take(BackendOp::GetStatsData);
  Answer(
      a,
      [currentStats, onSuccess, json = a.statsJson.value_or("{}")] {
        // The handle is resolved again here because the component may have gone since the call. In
        // that case the stats are dropped, but onSuccess still runs.
        if (MinigameDataBase* target = currentStats.Get()) target->StatsFromServer(json);
        Run(onSuccess);
      },
      [onFailure, message = a.message] { Run(onFailure, message); });
}

void FakeDataBackend::GetPrizingData(PrizingDataCallback onSuccess, FailureCallback onFailure) {
  Record(BackendOp::GetPrizingData);
  FakeAnswer a = Take(BackendOp::GetPrizingData);
  // The pointer is passed on as it is, so calls served by the same default answer share one
  // PrizingData object.
  Answer(
      a, [onSuccess, data = a.prizingData] { Run(onSuccess, data); },
      [onFailure, message = a.message] { Run(onFailure, message); });
}

void FakeDataBackend::GetVardelUserInfo(std::string ipAddress, std::string token,
                                        std::string signature, std::string webId,
                                        UserInfoCallback onSuccess,
                                        PrizingFailureCallback onFailure) {
  Record(BackendOp::GetVardelUserInfo, {ipAddress, token, signature, webId});
  FakeAnswer a = Take(BackendOp::GetVardelUserInfo);
  Answer(
      a,
      [onSuccess, info = a.userInfo.value_or(UserInfoResponse{true, true, 0})] {
        Run(onSuccess, info);
      },
      [onFailure, code = a.prizingError.value_or(PrizingErrorCodes::BackendGetUserInfoError)] {
        Run(onFailure, code);
      });
}

void FakeDataBackend::ClaimPrizeRequest(int32_t prizeIndex, std::string prizeId,
                                        std::string ipAddress, std::string token,
                                        std::string signature, std::string webId,
                                        TextCallback onSuccess, PrizingFailureCallback onFailure) {
  Record(BackendOp::ClaimPrizeRequest,
         {std::to_string(prizeIndex), prizeId, ipAddress, token, signature, webId});
  FakeAnswer a = Take(BackendOp::ClaimPrizeRequest);
  // Claiming leaves playerData alone; the stored prizes change through SetClaimedPrizes.
  Answer(
      a, [onSuccess, result = a.text.value_or("{}")] { Run(onSuccess, result); },
      [onFailure, code = a.prizingError.value_or(PrizingErrorCodes::BackendClaimPrizeError)] {
        Run(onFailure, code);
      });
}

void FakeDataBackend::SetClaimedPrizes(std::string prizeJson, SuccessCallback onSuccess,
                                       FailureCallback onFailure) {
  Record(BackendOp::SetClaimedPrizes, {prizeJson});
  FakeAnswer a = Take(BackendOp::SetClaimedPrizes);
  Answer(
      a,
      [this, onSuccess, prizeJson] {
        playerData[std::string(BackendNames::ClaimedPrizes)] = prizeJson;
        Run(onSuccess);
      },
      [onFailure, message = a.message] { Run(onFailure, message); });
}

void FakeDataBackend::SetTutorialProgress(TutorialCounts progress, SuccessCallback onSuccess,
                                          FailureCallback onFailure) {
  // Serialized once at the call, so the recorded argument and the text stored on success are
  // identical.
  std::string json = TutorialProgressJson::Serialize(progress);
  Record(BackendOp::SetTutorialProgress, {json});
  FakeAnswer a = Take(BackendOp::SetTutorialProgress);
  Answer(
      a,
      [this, onSuccess, json] {
        playerData[std::string(BackendNames::TutorialProgress)] = json;
        Run(onSuccess);
      },
      [onFailure, message = a.message] { Run(onFailure, message); });
}

void FakeDataBackend::SaveProgression(std::string progressionJson, SuccessCallback onSuccess,
                                      FailureCallback onFailure) {
  Record(BackendOp::SaveProgression, {progressionJson});
  FakeAnswer a = Take(BackendOp::SaveProgression);
  Answer(
      a,
      [this, onSuccess, progressionJson] {
        // Stored on delivery. With a save at 1.0 delayed by 2 seconds, an initial-state request
        // made at 2.0 still reads the old progress.
        playerData[std::string(BackendNames::LevelProgress)] = progressionJson;
        Run(onSuccess);
      },
      [onFailure, message = a.message] { Run(onFailure, message); });
}

void FakeDataBackend::GetInitialAccountState(InitialStateCallback onSuccess,
                                             FailureCallback onFailure) {
  Record(BackendOp::GetInitialAccountState);
  FakeAnswer a = Take(BackendOp::GetInitialAccountState);
  // The service reads the player data when asked, not when its answer arrives.
  InitialAccountState initial;
  // A state carried by the answer replaces the stored data entirely. Otherwise keys absent from
  // playerData leave their fields at the defaults.
  if (a.initialState) {
    initial = *a.initialState;
  } else {
    auto level = playerData.find(std::string(BackendNames::LevelProgress));
    if (level != playerData.end()) initial.ProgressJson = level->second;
    auto tutorial = playerData.find(std::string(BackendNames::TutorialProgress));
    if (tutorial != playerData.end()) {
      initial.tutorialCount = TutorialProgressJson::Parse(tutorial->second);
      // The warning is logged at the call, even if the answer later fails or is lost. The request
      // itself still goes ahead without a tutorial count.
      if (!initial.tutorialCount)
        ZJDebug::LogWarning(std::string(BackendNames::InvalidTutorialDataWarning));
    }
  }
  Answer(
      a, [onSuccess, initial] { Run(onSuccess, initial); },
      [onFailure, message = a.message] { Run(onFailure, message); });
}

// Neither the world clock nor the fake's state moves; success only runs the callback.
void FakeDataBackend::SkipDays(int32_t days, SuccessCallback onSuccess, FailureCallback onFailure) {
  Record(BackendOp::SkipDays, {std::to_string(days)});
  FakeAnswer a = Take(BackendOp::SkipDays);
  Answer(
      a, [onSuccess] { Run(onSuccess); },
      [onFailure, message = a.message] { Run(onFailure, message); });
}

void FakeDataBackend::WritePlayerEvent(std::string eventName, std::string bodyJson,
                                       SuccessCallback onSuccess, FailureCallback onFailure) {
  Record(BackendOp::WritePlayerEvent, {eventName, bodyJson});
  FakeAnswer a = Take(BackendOp::WritePlayerEvent);
  Answer(
      a,
      [this, onSuccess, eventName, bodyJson] {
        // Events are listed in delivery order, so one delayed by 2 seconds lands behind a later
        // one answered on the next frame.
        playerEvents.emplace_back(eventName, bodyJson);
        Run(onSuccess);
      },
      [onFailure, message = a.message] { Run(onFailure, message); });
}

}  // namespace testing_support
