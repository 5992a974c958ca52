// The data hub's game-log queue: queueing a finished game's log and sending the pending logs in
// batches (see persistent_data_storage.h).

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "data/offline_game_logs.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "engine/core/bind.h"
#include "engine/net/reachability.h"
#include "engine/text/date_time.h"
#include "framework/zj_debug.h"

namespace {

// Gives a reference to the one queue in the local cache, so edits through it change the shared
// list. The file follows only when WritePending is called after the edit.
std::vector<std::string>& Pending() {
  return *PersistentDataStorage::LocalCache().PendingGameLogs;
}

void WritePending() {
  OfflineGameLogs::Write(PersistentDataStorage::OfflineGameLogsPath(), Pending());
}

}  // namespace

// Unscaled time, so slowing or pausing the game's clock does not stretch the batch timeout.
float PersistentDataStorage::Now() const {
  return time().UnscaledTimeSinceStart();
}

void PersistentDataStorage::AddPendingGameLog(std::string serializedLog) {
  // Played now: the time travels with the log, however late it is sent.
  const int64_t nowMs = engine::DateTime::UtcNow().UnixMicroseconds() / 1000;
  // The key stored with the log is what OnBatchAccepted later uses to find it, so a log is not
  // queued without one.
  std::optional<std::string> keyed = OfflineGameLogs::WithKey(serializedLog, nowMs);
  if (!keyed) {
    ZJDebug::LogError("A game log that is not a JSON object is set aside, not queued");
    OfflineGameLogs::SetAside({serializedLog});
    return;
  }
  Pending().push_back(std::move(*keyed));
  WritePending();
}

// Saves progression and the queue in every case, then starts or joins a submission if the back end
// is connected. Only one routine runs at a time.
void PersistentDataStorage::SubmitPendingData(std::function<void(int)> onSuccess, Callback onFail) {
  const bool upload = engine::net::IsInternetReachable() &&
                      BackEnd().GetConnectionState() == DataBackendConnectionState::Connected;
  if (ProgressionManager::Exists())
    ProgressionManager::Instance()->SaveProgression(upload);
  else
    ZJDebug::LogWarning("PersistentDataStorage: no progression manager saves progression");
  if (!Pending().empty()) WritePending();
  if (!upload) {
    if (onFail) onFail();
    return;
  }
  if (Pending().empty()) {
    if (onSuccess) onSuccess(0);
    return;
  }
  // Stored before the running check, so a caller that joins a run in progress is answered by that
  // run.
  submission_.onSuccess = std::move(onSuccess);
  submission_.onFail = std::move(onFail);
  if (submission_.routine.IsRunning()) {
    // A run whose batch failed is still waiting out its pause: it goes on instead of ending.
    if (submission_.state == BatchState::Failed) submission_.rejoined = true;
    return;
  }
  submission_.accepted = 0;
  submission_.rejoined = false;
  submission_.state = BatchState::None;
  submission_.routine = StartRoutine(SubmitGameLogs());
}

// Sends the front of the queue batch by batch until it is empty. The answers only change
// submission_.state, and this loop looks at it after each pause. Logs leave the queue on
// acceptance, not on sending, so a failed batch is still there for the next attempt.
engine::Routine PersistentDataStorage::SubmitGameLogs() {
  int batches = 0;
  while (!Pending().empty()) {
    if (OfflineGameLogs::KeyAll(Pending())) WritePending();  // keys are stored before a send
    // With a limit of 8, a queue of 20 gives a batch of 8 and a queue of 5 gives one of 5.
    const size_t n = std::min(Pending().size(), static_cast<size_t>(batchLimit_));
    std::vector<std::string> batch(Pending().begin(), Pending().begin() + static_cast<long>(n));
    ZJDebug::Log("Submitting " + std::to_string(n) + " Game Logs");
    // A fresh id for each batch lets the handlers tell a late answer to an earlier batch from the
    // answer to this one.
    const uint64_t id = ++nextBatchId_;
    submission_.batchId = id;
    // The id, state, keys and time are set before the request goes out. An answer arriving inside
    // SubmitGameResult would otherwise find no waiting batch and be ignored.
    submission_.state = BatchState::Waiting;
    submission_.keys.clear();
    for (const std::string& log : batch) submission_.keys.push_back(OfflineGameLogs::KeyOf(log));
    submission_.sentAt = Now();
    BackEnd().SubmitGameResult(
        std::move(batch), engine::BindTo(this, [this, id] { OnBatchAccepted(id); }),
        engine::BindTo(this, [this, id](const std::string& m) {
          // A failed request drops the connection; an answer that refused the batch leaves it.
          OnBatchFailed(id, m,
                        BackEnd().GetConnectionState() == DataBackendConnectionState::Connected);
        }));
    ++batches;
    const float wait = batches % MaxBatches == 0 ? ResubmissionWaitTime : BatchWaitTime;
    // Pauses at least once even if the answer is already there, which spaces the batches. The
    // timeout is checked only after a pause, so it can fire up to one pause late. It counts as not
    // refused, so the batch size stays.
    do {
      co_await engine::WaitSecondsRealtime(wait);
      if (submission_.state == BatchState::Waiting && Now() - submission_.sentAt >= BatchTimeout)
        OnBatchFailed(id,
                      "No answer to " + std::to_string(submission_.keys.size()) +
                          " game logs after " + std::to_string(int(BatchTimeout)) + " s",
                      false);
    } while (submission_.state == BatchState::Waiting);
    if (submission_.state == BatchState::Failed) {
      // Ends the run unless SubmitPendingData was called during the pause; in that case the loop
      // goes on and builds a new batch from the front of the queue.
      if (!submission_.rejoined) {
        submission_.routine = {};
        co_return;
      }
      submission_.rejoined = false;
    }
  }
  const int count = submission_.accepted;
  ZJDebug::Log("Successfully Submitted All " + std::to_string(count) + " GameLog(s)");
  // Taken out and the state cleared before the call, so a callback that submits again starts
  // afresh and its new callbacks are not wiped afterwards.
  std::function<void(int)> onSuccess = std::move(submission_.onSuccess);
  submission_ = {};
  if (onSuccess) onSuccess(count);
}

void PersistentDataStorage::OnBatchAccepted(uint64_t batchId) {
  if (batchId != submission_.batchId || submission_.state != BatchState::Waiting) {
    ZJDebug::Log("A late answer to a game-log batch is ignored; its logs go again with their keys");
    return;
  }
  // The accepted logs by their keys: wherever they are now, and nothing else.
  std::unordered_set<std::string> keys(submission_.keys.begin(), submission_.keys.end());
  std::vector<std::string>& pending = Pending();
  // A key is used up when it matches, so one key removes at most one log. Logs queued since the
  // send have other keys and stay.
  auto accepted = [&](const std::string& log) {
    return keys.erase(OfflineGameLogs::KeyOf(log)) > 0;
  };
  pending.erase(std::remove_if(pending.begin(), pending.end(), accepted), pending.end());
  WritePending();
  submission_.accepted += static_cast<int>(submission_.keys.size());
  submission_.state = BatchState::Accepted;
  // Undoes narrowing step by step: after a limit of 2, successes give 4, then 8, up to
  // GameLogBatchAmount.
  batchLimit_ = std::min(GameLogBatchAmount, batchLimit_ * 2);
  refusedKey_.clear();
}

void PersistentDataStorage::OnBatchFailed(uint64_t batchId, const std::string& message,
                                          bool refused) {
  if (batchId != submission_.batchId || submission_.state != BatchState::Waiting) {
    ZJDebug::Log("A late failure of a game-log batch is ignored: " + message);
    return;
  }
  ZJDebug::LogError(message);
  submission_.state = BatchState::Failed;
  if (refused) NarrowAfterRefusal();
  // Moved out and cleared before the call, because onFail may call SubmitPendingData, which stores
  // new callbacks. The state is already Failed by then, so such a call rejoins a running routine.
  Callback onFail = std::move(submission_.onFail);
  submission_.onFail = {};
  submission_.onSuccess = {};
  if (onFail) onFail();
}

// Closes in on a refused log at the front of the queue by halving: a refused batch of 10 gives
// limits of 5, 2 and 1. A log refused alone is remembered, and a second refusal in that state sets
// it aside and restores the full limit.
void PersistentDataStorage::NarrowAfterRefusal() {
  const std::vector<std::string>& keys = submission_.keys;
  if (keys.size() > 1) {
    batchLimit_ = std::max(1, static_cast<int>(keys.size()) / 2);
    refusedKey_.clear();
    return;
  }
  if (keys.empty()) return;
  if (refusedKey_ != keys.front()) {
    refusedKey_ = keys.front();
    return;
  }
  std::vector<std::string>& pending = Pending();
  auto log = std::find_if(pending.begin(), pending.end(), [&](const std::string& l) {
    return OfflineGameLogs::KeyOf(l) == refusedKey_;
  });
  // Leaves the queue only if setting it aside worked, so a failed write does not lose the log.
  if (log != pending.end() && OfflineGameLogs::SetAside({*log})) {
    ZJDebug::LogError("A game log the back end refused twice on its own is set aside in " +
                      std::string(PlayerFiles::RejectedGameLogsFile) + ": " + refusedKey_);
    pending.erase(log);
    WritePending();
  }
  refusedKey_.clear();
  batchLimit_ = GameLogBatchAmount;
}

void PersistentDataStorage::EndSubmission(const std::string& reason) {
  if (!submission_.routine.IsRunning()) {
    submission_ = {};
    return;
  }
  ZJDebug::LogWarning("The game-log submission ends: " + reason);
  StopRoutine(submission_.routine);
  // Taken out first, since the reset on the next line would destroy it.
  Callback onFail = std::move(submission_.onFail);
  submission_ = {};
  if (onFail) onFail();
}
