// A process killed (SIGKILL) after it queued game logs, before or while they were being sent:
// the restarted app finds every log in the file and sends each exactly once, with the key it
// was queued with.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/hub_fixture.h"
#include "data/offline_game_logs.h"

extern char** environ;

using testing_support::HubFixture;
using Strings = std::vector<std::string>;

namespace {

// Runs the child until its output holds `until`, then kills it; the output up to there, or ""
// when it never got there (within 60 s).
std::string RunAndKill(const std::vector<std::string>& args, const std::string& until) {
  int out[2];
  if (pipe(out) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv;
  std::string program = QUEUE_CRASH_CHILD;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string report;
  if (spawned == 0) {
    pollfd wait{out[0], POLLIN, 0};
    char buffer[64];
    while (report.find(until) == std::string::npos && poll(&wait, 1, 60000) > 0) {
      const ssize_t n = read(out[0], buffer, sizeof(buffer));
      if (n <= 0) break;
      report.append(buffer, static_cast<size_t>(n));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed, not ended";
  }
  close(out[0]);
  const size_t found = report.find(until);
  return found == std::string::npos ? "" : report.substr(0, found + until.size());
}

struct CrashCase {
  const char* mode;
  int logs;           // queued before the kill (at least, when streaming)
  const char* until;  // the child's output when it is killed
};

}  // namespace

TEST_F(HubFixture, AProcessKilledAfterQueueingLosesNoLogAndSendsEachOnce) {
  // Killed after queueing, with a batch in flight, and in the middle of queueing.
  const CrashCase cases[] = {{"queued", 45, "ready 0\n"},
                             {"in-flight", 45, "ready 1\n"},
                             {"streaming", 60, "queued 60\n"}};
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(c.mode);
    env.dir.Put("OfflineGameLogs.json", "");
    ASSERT_NE(RunAndKill({env.dir.path(), std::to_string(c.logs), c.mode}, c.until), "");
    EXPECT_FALSE(std::filesystem::exists(env.dir / "OfflineGameLogs.json.corrupt-1"));
    const Strings left = OfflineGameLogs::Read(env.dir / "OfflineGameLogs.json").logs;
    ASSERT_GE(left.size(), static_cast<size_t>(c.logs)) << "every queued log is in the file";

    // The restart: a new hub reads the file and sends the logs once.
    backend.acceptedBatches.clear();
    backend.SignIn("AAAA");
    MakeHub();
    EXPECT_EQ(*PersistentDataStorage::LocalCache().PendingGameLogs, left);
    hub->SubmitPendingData();
    for (int i = 0; i < 200 && hub->IsSubmitting(); ++i) pump.Frames(1);
    Strings sent;
    std::set<std::string> keys;
    for (const Strings& batch : backend.acceptedBatches)
      for (const std::string& log : batch) {
        sent.push_back(log);
        keys.insert(OfflineGameLogs::KeyOf(log));
      }
    EXPECT_EQ(sent, left) << "each log once, with the key it was queued with";
    EXPECT_EQ(keys.size(), left.size());
    for (size_t i = 0; i < sent.size(); ++i)
      EXPECT_EQ(sent[i].rfind("{\"TotalScore\":" + std::to_string(i + 1) + ",", 0), 0u) << i;
    EXPECT_EQ(env.dir.Get("OfflineGameLogs.json"), "");
    world.DestroyImmediate(hub->Owner());
  }
}
