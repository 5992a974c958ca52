#pragma once
// Protocol components that write what happens to them, with frame numbers, into a journal.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "framework/boot/bootstrappable.h"

namespace boot_test {

struct Journal {
  std::vector<std::pair<std::string, int>> entries;  // what, frame
  void Add(std::string what, int frame) { entries.emplace_back(std::move(what), frame); }
  int FrameOf(const std::string& what) const {
    for (auto& e : entries)
      if (e.first == what) return e.second;
    return -1;
  }
  int CountOf(const std::string& what) const {
    int n = 0;
    for (auto& e : entries) n += e.first == what;
    return n;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : entries) out.push_back(e.first);
    return out;
  }
};

// Plain kind; with `fail` its initialiser throws.
class Plain : public engine::Component, public IBootstrappable {
 public:
  Plain(Journal& journal, std::string label, bool fail = false)
      : journal_(journal), label_(std::move(label)), fail_(fail) {}
  void NQInitialize() override {
    journal_.Add(label_, world().time().FrameCount());
    if (fail_) throw std::runtime_error("boom");
  }

 private:
  Journal& journal_;
  std::string label_;
  bool fail_;
};

// Routine kind lasting `frames` frames; with `failAfter` >= 0 it throws after that many frames.
class Slow : public engine::Component, public IBootstrappableCoroutine {
 public:
  Slow(Journal& journal, std::string label, int frames, int failAfter = -1)
      : journal_(journal), label_(std::move(label)), frames_(frames), failAfter_(failAfter) {}
  engine::Routine NQInitializeRoutine() override {
    return Run(&journal_, label_, frames_, failAfter_, &world());
  }

 private:
  static engine::Routine Run(Journal* journal, std::string label, int frames, int failAfter,
                             engine::World* world) {
    journal->Add(label + " start", world->time().FrameCount());
    for (int i = 0; i < frames; ++i) {
      if (i == failAfter) throw std::runtime_error("routine boom");
      co_await engine::NextFrame();
    }
    if (failAfter == frames) throw std::runtime_error("routine boom");
    journal->Add(label + " end", world->time().FrameCount());
  }
  Journal& journal_;
  std::string label_;
  int frames_;
  int failAfter_;
};

// A component outside the protocol.
class Bystander : public engine::Component {};

// Runs a routine and notes the frame in which it ends.
class Host : public engine::Component {
 public:
  int doneFrame = -1;
  engine::RoutineHandle Run(engine::Routine routine) {
    doneFrame = -1;
    return StartRoutine(Wrap(std::move(routine)));
  }

 private:
  engine::Routine Wrap(engine::Routine routine) {
    co_await std::move(routine);
    doneFrame = time().FrameCount();
  }
};

}  // namespace boot_test
