/*
 * Routes the callbacks through Note, which drops those missing from a non-empty filter and appends
 * the rest as "name.callback". Recorders that share a vector leave one list in call order.
 */
#pragma once
// A component that appends each callback it receives to a shared journal.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

class Recorder : public engine::Component {
 public:
  // The journal is not owned and must outlive the component.
  explicit Recorder(std::vector<std::string>* journal, std::vector<std::string> onlyThese = {})
      : only(std::move(onlyThese)), journal_(journal) {}
  // Read at each note, so a renamed object appears under its current name.
  std::string tag() const { return Owner()->Name(); }

  // Journal only these callbacks when set (e.g. {"created", "enabled"}).
  std::vector<std::string> only;

 protected:
  void Note(const std::string& what) {
    if (!only.empty() && std::find(only.begin(), only.end(), what) == only.end()) return;
    journal_->push_back(tag() + "." + what);
  }
  void OnCreated() override { Note("created"); }
  void OnEnabled() override { Note("enabled"); }
  void OnDisabled() override { Note("disabled"); }
  void OnStart() override { Note("start"); }
  void OnFixedStep() override { Note("fixed"); }
  void OnFrame() override { Note("frame"); }
  void OnLateFrame() override { Note("late"); }
  void OnGui() override { Note("gui"); }
  void OnDestroyed() override { Note("destroyed"); }

 private:
  std::vector<std::string>* journal_;
};
