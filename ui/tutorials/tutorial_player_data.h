#pragma once
// What the tutorial director needs of the player's data, which lives in the data layer above this
// one. The data hub implements it and registers itself as the provider when it is created, so it
// is in place before the director is created. Until then (and in screens without a hub) the null
// object answers: tutorials switched off, an empty progress map of its own, no stored copy, and
// saves, events and game changes that go nowhere.

#include <functional>
#include <optional>
#include <string>

#include "framework/core/nq_provider.h"
#include "ui/minigames/mini_games.h"
#include "ui/tutorials/tutorial_progress.h"

class ITutorialPlayerData {
 public:
  using GameType = MiniGames::GameType;
  virtual ~ITutorialPlayerData() = default;

  // The preference "tutorialsActive" (the developers' switch; on by default).
  virtual bool TutorialsActive() const = 0;
  // The local cache's progress map, the one the game screens read. Sign-out replaces the map:
  // ask again instead of keeping it.
  virtual TutorialProgress& TutorialProgressMap() = 0;
  // The local cache's current game.
  virtual void MakeGameCurrent(GameType game) = 0;

  // The back end's copy ("TutorialProgress" player data): sent only while logged in; otherwise
  // nothing happens and neither callback runs.
  virtual void SetTutorialProgress(TutorialProgress progress, std::function<void()> onSuccess,
                                   std::function<void(const std::string&)> onFailure) = 0;
  // The local file "TutorialProgress.json": read (absent when there is none or when it is not a
  // progress map; such a file is kept aside), replaced atomically, deleted.
  virtual std::optional<TutorialProgress> ReadTutorialProgressFile() = 0;
  virtual bool WriteTutorialProgressFile(const TutorialProgress& progress) = 0;
  virtual void DeleteTutorialProgressFile() = 0;

  // The analytics event "tutorial_skipped" ("Front End" or the game's name, and the progress
  // before the skip).
  virtual void SendTutorialSkippedEvent(const std::string& tutorialType, int32_t progression) = 0;
};

class NoTutorialPlayerData : public ITutorialPlayerData {
 public:
  bool TutorialsActive() const override { return false; }
  TutorialProgress& TutorialProgressMap() override { return progress_; }
  void MakeGameCurrent(GameType) override {}
  void SetTutorialProgress(TutorialProgress, std::function<void()>,
                           std::function<void(const std::string&)>) override {}
  std::optional<TutorialProgress> ReadTutorialProgressFile() override { return std::nullopt; }
  bool WriteTutorialProgressFile(const TutorialProgress&) override { return false; }
  void DeleteTutorialProgressFile() override {}
  void SendTutorialSkippedEvent(const std::string&, int32_t) override {}

 private:
  TutorialProgress progress_;
};

class TutorialPlayerData : public NQCore::NQStaticProvider<TutorialPlayerData, ITutorialPlayerData,
                                                           NoTutorialPlayerData> {};
