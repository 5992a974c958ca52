// The connection's server scripts and leaderboards (see backend_connection.h and docs/server.md).

#include "backend/backend_connection.h"
#include "data/minigame_data_base.h"
#include "engine/core/bind.h"
#include "engine/data/json.h"
#include "engine/text/format.h"
#include "framework/invoker/nq_invoker.h"
#include "framework/zj_debug.h"

namespace {

using engine::Json;

// Service codes that say the call did not get through rather than that it was refused: a
// ticket no longer valid, a limit, the service's storage or the service itself failing.
constexpr int kNotAuthenticated = 1100;
constexpr int kTooManyRequests = 1101;
constexpr int kServiceUnavailable = 1107;
constexpr int kInternalError = 1108;

// Counts the repeats after the first request, so one account check sends at most three requests
// (retry 0, 1 and 2) with two waits of 5 s between them.
constexpr int kUserInfoRetries = 2;
constexpr float kUserInfoRetryDelaySeconds = 5.0f;

}  // namespace

// Codes below 1000 count as not having got through, whatever they are, and so do the four listed
// service codes. Any other code from 1000 up is a refusal: 1100 gives true, 1102 gives false. The
// callers use this to decide whether the session is dropped, so a code added here also makes
// game-log submission and statistics reset the connection.
bool BackendConnection::IsRequestFailure(const BackendError& error) {
  return error.code < 1000 || error.code == kNotAuthenticated || error.code == kTooManyRequests ||
         error.code == kServiceUnavailable || error.code == kInternalError;
}

// Posts the parameter to the script's own path and hands the outcome to `done`, which runs for
// success and failure alike and must check `answer.ok` itself. `idempotent` is the caller's
// statement that the same call may reach the service twice without harm.
void BackendConnection::RunScript(std::string_view name, Json parameter, bool idempotent,
                                  std::function<void(const BackendAnswer&, const Json& result)> done) {
  BackendCall call;
  call.path = "/v1/scripts/" + std::string(name);
  call.idempotent = idempotent;
  call.body = {{"Parameter", std::move(parameter)}};
  // The answer comes in a later frame, when the text behind the `name` view may be gone, so the
  // callback keeps its own copy.
  const std::string script(name);
  Send(std::move(call), [script, done = std::move(done)](const BackendAnswer& answer) {
    // One shared null value, static so that the reference given to `done` refers to a living
    // object when there is no result.
    static const Json none;
    if (!answer.ok) {
      // Only a refusal is logged here; for a call that did not get through, the error reaches the
      // caller through `done` without a log line.
      if (!IsRequestFailure(answer.error))
        ZJDebug::LogError("Server script error: " + script + " " + answer.error.name + " - " + answer.error.message);
      done(answer, none);
      return;
    }
    // The log lines are optional: a missing or non-array "Logs" is passed over, as are entries
    // that are not strings, and the result is still delivered.
    if (auto lines = answer.data.find("Logs"); lines != answer.data.end() && lines->is_array())
      for (const Json& line : *lines)
        if (line.is_string()) ZJDebug::Log(line.get<std::string>());
    auto result = answer.data.find("Result");
    // `result` refers into the answer and is not a copy, so a callback that needs it after
    // returning has to copy it or dump it to text.
    done(answer, result != answer.data.end() ? *result : none);
  });
}

// Sends the whole batch as one array in a single script call, so it succeeds or fails as a whole
// for the caller.
void BackendConnection::SubmitGameResult(std::vector<std::string> submissions, SuccessCallback onSuccess,
                                         FailureCallback onFailure) {
  // Made an array explicitly: with no submissions the parameter is then [] and not null, which a
  // default Json would be.
  Json logs = Json::array();
  for (std::string& log : submissions) logs.push_back(std::move(log));
  // Each log carries its key: a batch sent twice is counted once.
  RunScript(BackendNames::OnMinigameComplete, std::move(logs), true,
            [this, onSuccess, onFailure](const BackendAnswer& answer, const Json&) {
              if (answer.ok) {
                if (onSuccess) onSuccess();
                return;
              }
              // The state changes before the callback runs, so a caller that reads the connection
              // state in `onFailure` already sees NotConnected.
              if (IsRequestFailure(answer.error)) ResetConnectionState();
              if (onFailure) onFailure(answer.error.Spaced());
            });
}

// Shared by both leaderboard requests, which differ only in their path. A failure here goes to the
// caller alone and leaves the connection state as it is, unlike game-log submission and
// statistics.
void BackendConnection::RetrieveLeaderboard(std::string_view path, const std::string& statisticName,
                                            int32_t maxRecords, LeaderboardCallback onSuccess,
                                            FailureCallback onFailure) {
  BackendCall call;
  call.path = std::string(path);
  call.idempotent = true;
  call.body = {{"StatisticName", statisticName}, {"MaxResultsCount", maxRecords}};
  Send(std::move(call), [onSuccess, onFailure](const BackendAnswer& answer) {
    if (!answer.ok) {
      if (onFailure) onFailure(answer.error.Joined());
      return;
    }
    LeaderboardResultData result;
    auto list = answer.data.find("Leaderboard");
    // An answer marked ok still fails when the list is absent or does not convert, so `onSuccess`
    // never gets a half-read leaderboard.
    if (list == answer.data.end() || !engine::json::FromJson(*list, result.Leaderboard)) {
      if (onFailure) onFailure("InvalidAnswerThe back end's leaderboard does not read.");
      return;
    }
    if (onSuccess) onSuccess(result);
  });
}

void BackendConnection::RetrieveTopRecords(std::string statisticName, int32_t numRecordsToRetrieve,
                                           LeaderboardCallback onSuccess, FailureCallback onFailure) {
  RetrieveLeaderboard("/v1/leaderboards/top", statisticName, numRecordsToRetrieve, std::move(onSuccess),
                      std::move(onFailure));
}

void BackendConnection::RetrieveProximalRecords(std::string statisticName, LeaderboardCallback onSuccess,
                                                FailureCallback onFailure, int32_t maxRecords) {
  RetrieveLeaderboard("/v1/leaderboards/around-player", statisticName, maxRecords, std::move(onSuccess),
                      std::move(onFailure));
}

// Fetches the statistics of the component's game and writes them into that component. The
// component may be destroyed while the request runs, so the callback keeps the handle and not the
// pointer.
void BackendConnection::GetStatsData(engine::Handle<MinigameDataBase> currentStats, SuccessCallback onSuccess,
                                     FailureCallback onFailure) {
  MinigameDataBase* target = currentStats.Get();
  if (!target) {
    NotAvailable("statistics for a component that is gone", onFailure);
    return;
  }
  // Copied now because the answer's error text needs the game's name when the component may no
  // longer exist.
  const std::string game = engine::NameOf(target->GameType);
  RunScript(BackendNames::GetStats, {{"GameType", game}}, true,
            [this, currentStats, game, onSuccess, onFailure](const BackendAnswer& answer, const Json& result) {
              if (!answer.ok) {
                // Statistics that could not be fetched leave the session alone unless the call
                // itself failed.
                if (IsRequestFailure(answer.error)) ResetConnectionState();
                if (onFailure) onFailure(engine::Format("{0} {1}", answer.error.name, answer.error.message));
                return;
              }
              // Resolved afresh for the answer. If the component has gone meanwhile, the
              // statistics are dropped and the call still ends in `onSuccess`.
              MinigameDataBase* data = currentStats.Get();
              if (data && !data->StatsFromServer(result.dump())) {
                if (onFailure) onFailure("InvalidAnswer The statistics of " + game + " do not read.");
                return;
              }
              if (onSuccess) onSuccess();
            });
}

void BackendConnection::GetVardelUserInfo(std::string ipAddress, std::string token, std::string signature,
                                          std::string webId, UserInfoCallback onSuccess,
                                          PrizingFailureCallback onFailure) {
  const Json parameter = {{"IpAddress", ipAddress}, {"Token", token}, {"Signature", signature}, {"WebId", webId}};
  AskUserInfo(parameter, 0, std::move(onSuccess), std::move(onFailure));
}

// `retry` is the number of repeats already made, so the log reads 0/2, 1/2, 2/2 over a full run.
// Each attempt passes the same parameter and callbacks on to the next, and exactly one attempt
// ends the chain by calling back.
void BackendConnection::AskUserInfo(Json parameter, int retry, UserInfoCallback onSuccess,
                                    PrizingFailureCallback onFailure) {
  ZJDebug::Log(engine::Format("GetUserInfo Request Attempt {0}/{1}", retry, kUserInfoRetries));
  // Callers get the same code for a failed call and for an unreadable answer; the difference is
  // only in the log.
  auto fail = [onFailure] {
    if (onFailure) onFailure(PrizingErrorCodes::BackendGetUserInfoError);
  };
  RunScript(BackendNames::GetVardelUserInfo, parameter, true,
            [this, parameter, retry, onSuccess, onFailure, fail](const BackendAnswer& answer, const Json& result) {
              if (!answer.ok) {
                ZJDebug::LogError(answer.error.Spaced());
                fail();
                return;
              }
              UserInfoResponse response;
              // A script answer without a result arrives here as null and is caught by the object
              // check.
              if (!result.is_object() || !engine::json::FromJson(result, response)) {
                ZJDebug::LogError("The operator account check's answer does not read: " + result.dump());
                fail();
                return;
              }
              // Only an errorCode of 1 inside a readable answer is repeated; a failed call has
              // already ended above. At retry 2 the condition is false, and the answer goes to the
              // caller with its errorCode still 1.
              if (response.errorCode == 1 && retry < kUserInfoRetries) {
                ZJDebug::Log("Error Connecting To Server");
                if (NQInvoker* invoker = NQInvoker::Instance()) {
                  invoker->AddForInvokeLater(kUserInfoRetryDelaySeconds,
                                             engine::BindTo(this, [this, parameter, retry, onSuccess, onFailure] {
                                               AskUserInfo(parameter, retry + 1, onSuccess, onFailure);
                                             }));
                  // Leaves without calling back, since the delayed attempt now owes the caller its
                  // answer.
                  return;
                }
                ZJDebug::LogWarning("No delayed-call invoker: the operator account check is not asked again");
              }
              // Reached with any errorCode, so `onSuccess` means that the check was answered, not
              // that the account was accepted; the receiver has to look at the code.
              if (onSuccess) onSuccess(response);
            });
}

void BackendConnection::ClaimPrizeRequest(int32_t prizeIndex, std::string prizeId, std::string ipAddress,
                                          std::string token, std::string signature, std::string webId,
                                          TextCallback onSuccess, PrizingFailureCallback onFailure) {
  const Json parameter = {{"PrizeIndex", prizeIndex}, {"PrizeId", prizeId}, {"IpAddress", ipAddress},
                          {"Token", token},           {"Signature", signature}, {"WebId", webId}};
  // Sent once: a claim sent twice could be granted twice.
  RunScript(BackendNames::ClaimPrizeRequest, parameter, false,
            [onSuccess, onFailure](const BackendAnswer& answer, const Json& result) {
              // A claim without a result counts as failed even if the call went through, because
              // the caller is owed the result's text.
              if (!answer.ok || result.is_null()) {
                ZJDebug::LogError(answer.ok ? "The prize claim's answer holds no result" : answer.error.Spaced());
                if (onFailure) onFailure(PrizingErrorCodes::BackendClaimPrizeError);
                return;
              }
              // Passes the result on as JSON text without checking its fields; reading it is left
              // to the receiver.
              if (onSuccess) onSuccess(result.dump());
            });
}

void BackendConnection::SkipDays(int32_t days, SuccessCallback onSuccess, FailureCallback onFailure) {
  // Sent once: sent twice, the days would be skipped twice.
  RunScript(BackendNames::SkipDays, {{"DaysToSkip", days}}, false,
            [onSuccess, onFailure](const BackendAnswer& answer, const Json&) {
              if (answer.ok) {
                if (onSuccess) onSuccess();
              } else if (onFailure) {
                // A call that did not get through gives the error's name and message, a refused
                // one the name alone. Neither case changes the connection state.
                onFailure(IsRequestFailure(answer.error)
                              ? engine::Format("{0} {1}", answer.error.name, answer.error.message)
                              : answer.error.name);
              }
            });
}
