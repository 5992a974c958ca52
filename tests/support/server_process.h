#pragma once
// Runs the trainer-server executable as a child process for tests that kill or multiply it.
// The server is started on port 0 and the URL is read from its first line of output.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

class ServerProcess {
 public:
  // `arguments` follow the executable's name; the output line "listening on URL" gives Url().
  ServerProcess(const std::string& executable, const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args{executable};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
      pid_ = -1;
      close(out[0]);
      return;
    }
    output_ = fdopen(out[0], "r");
    char line[512];
    if (output_ && std::fgets(line, sizeof line, output_)) {
      std::string text = line;
      const std::string marker = "listening on ";
      size_t at = text.find(marker);
      if (at != std::string::npos) {
        size_t end = text.find(' ', at + marker.size());
        url_ = text.substr(at + marker.size(), end - at - marker.size());
      }
    }
  }

  ~ServerProcess() {
    Stop();
    if (output_) std::fclose(output_);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Empty when the server did not start.
  const std::string& Url() const { return url_; }
  int Port() const { return url_.empty() ? 0 : std::stoi(url_.substr(url_.rfind(':') + 1)); }
  // The process id while it runs, else -1.
  pid_t Pid() const { return pid_; }

  // SIGKILL: no chance to finish anything.
  void Kill() { Signal(SIGKILL); }
  // SIGTERM and wait; the exit status (-1 when it was not running).
  int Stop() { return Signal(SIGTERM); }

 private:
  int Signal(int signal) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  std::string url_;
};

}  // namespace testing_support
