#pragma once
// Runs the trainer-server executable as a child process for tests that kill or multiply it.
// The server is started on port 0 and the URL is read from its first line of output. Every
// wait is bounded: no first line within a minute leaves Url() empty (the server is killed), and
// a server that does not end within 30 s of SIGTERM is killed.

#include <poll.h>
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
    std::string text;
    if (output_ && ReadLine(out[0], std::chrono::seconds(60), text)) {
      const std::string marker = "listening on ";
      size_t at = text.find(marker);
      if (at != std::string::npos) {
        size_t end = text.find(' ', at + marker.size());
        url_ = text.substr(at + marker.size(), end - at - marker.size());
      }
    }
    if (url_.empty()) Kill();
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    return status;
  }

  // The first line the child writes (byte by byte: nothing after it is taken from the pipe);
  // false when none came whole within `wait`.
  static bool ReadLine(int fd, std::chrono::milliseconds wait, std::string& line) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char c = 0;
      if (read(fd, &c, 1) != 1) return false;
      line += c;
      if (c == '\n') return true;
    }
  }

  pid_t pid_ = -1;
  FILE* output_ = nullptr;
  std::string url_;
};

}  // namespace testing_support
