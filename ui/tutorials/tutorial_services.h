#pragma once
// What the screens ask of the tutorial director, behind a null object until the director
// registers (`TutorialServices::SetProvider`): no tutorials at all (progress 0 of 0), nothing
// running, replays and skips ignored. The home pages, the info popup and the prizes state read
// tutorial progress only through here, so they work the same before and after tutorials exist.

#include <vector>

#include "framework/core/nq_provider.h"
#include "ui/minigames/mini_games.h"

class ITutorialServices {
 public:
  using GameType = MiniGames::GameType;
  virtual ~ITutorialServices() = default;
  // The game's stored progress index (0 when none) and its number of tutorials (0 when none).
  virtual void GetTutorialProgress(GameType game, int& current, int& total) = 0;
  // Marks every tutorial of the listed games as done and saves.
  virtual void SkipTutorials(const std::vector<GameType>& games) = 0;
  // Every game's tutorials back to not done, saved (nothing where there is no progress).
  virtual void ResetTutorialProgress() {}
  // Replays tutorial `index` of the game: it becomes the current game and the gameplay state is
  // requested.
  virtual void ReplayTutorial(GameType game, int index) = 0;
  virtual bool TutorialInProgress() const = 0;
};

class NoTutorials : public ITutorialServices {
 public:
  void GetTutorialProgress(GameType, int& current, int& total) override { current = total = 0; }
  void SkipTutorials(const std::vector<GameType>&) override {}
  void ReplayTutorial(GameType, int) override {}
  bool TutorialInProgress() const override { return false; }
};

class TutorialServices
    : public NQCore::NQStaticProvider<TutorialServices, ITutorialServices, NoTutorials> {};
