#pragma once
// The app's analytics events: 22 named events, each with a few named parameters, recorded on the
// back end as player events of the signed-in account.
//
// - Each event is a nested class with its `Key` (the event name), its `Paremeters` enumeration
//   (each member's description is the parameter's name) and `Body(...)`, which builds the
//   parameter map with the right value kinds: texts, except where the event says a number;
//   booleans as "True" / "False"; numbers as decimal texts.
// - `SendCustomEvent` adds the common parameters after the sender's own: "build_number"
//   (ProjectVersion::VersionNumber), "username" (the hub's UserName at that moment: the
//   localized guest name for an anonymous or absent account) and, in the real-prize build only,
//   "prizing_type" (the market's description, "FR"). Logged in: the event goes to the back end
//   at once (success logs "<key> Custom Event Sent", failure logs the back end's text as an
//   error; no retry). Otherwise it is cached as it is.
// - The cache keeps events in sending order, bounded to `MaxCachedEvents` (the oldest dropped,
//   with a warning, beyond that), in "AnalyticsEvents.json" (one {"EventName":..,"Body":{..}}
//   per line), so events of an offline run are sent after a restart too. `SendCachedEvents`
//   (the hub's data set-up after login) sends them, exactly as cached, in order, and empties
//   the cache once the requests are issued, whatever their outcome; signed out it does nothing.
//
//   auto body = CustomEvents::GameFinished::Body(game, level, levelUp, completed);
//   CustomEvents::SendCustomEvent(CustomEvents::GameFinished::Key, body);

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/build_variant.h"
#include "data/prizing_error_codes.h"
#include "engine/data/enum_table.h"
#include "engine/data/ordered_map.h"
#include "ui/localization/supported_locales.h"
#include "ui/minigames/mini_games.h"

class CustomEvents {
 public:
  using GameType = MiniGames::GameType;
  using Value = std::variant<std::string, int64_t>;  // a text or a number
  using Parameters = engine::OrderedMap<std::string, Value>;

  static constexpr size_t MaxCachedEvents = 500;
  // The tutorial type of the home-screen tutorials.
  static constexpr std::string_view FrontEndTutorial = "Front End";

  // An event as it leaves the app: its name and its body as a compact JSON object.
  struct Event {
    std::string key;
    std::string body;
    bool operator==(const Event&) const = default;
  };

  // Adds the common parameters to `parameters` (changing it), then sends or caches the event.
  static void SendCustomEvent(const std::string& key, Parameters& parameters);
  static void SendCachedEvents();
  // Sends "tutorial_completed" with "tutorial_type".
  static void CreateTutorialCompletedEvent(const std::string& tutorialType);

  // The events waiting for a login, oldest first.
  static std::vector<Event> CachedEvents();
  // The body's JSON text: members in order, texts as strings, numbers as numbers.
  static std::string BodyJson(const Parameters& parameters);
  // "True" or "False".
  static std::string Text(bool value) { return value ? "True" : "False"; }

  struct GameFinished {
    static constexpr std::string_view Key = "game_finished";
    enum class Paremeters : int32_t {
      GameType = 0,
      GameLevel = 1,
      LevelUp = 2,
      ChallengeCompleted = 3
    };
    static Parameters Body(GameType game, int32_t gameLevel, bool levelUp, bool challengeCompleted);
  };
  struct PersonalizedAccount {
    static constexpr std::string_view Key = "personalized_account";
    enum class Paremeters : int32_t { Language = 0, NumberOfGamesPlayed = 1 };
    static Parameters Body(SupportedLocales language, int64_t gamesPlayed);
  };
  struct CreatedVardelAccount {
    static constexpr std::string_view Key = "created_vardel_account";
    enum class Paremeters : int32_t { Language = 0, Location = 1, NumberOfGamesPlayed = 2 };
    // "location" is the market's value itself, a number.
    static Parameters Body(SupportedLocales language, ::PrizingType location, int64_t gamesPlayed);
  };
  struct VardelAccountAttempt {
    static constexpr std::string_view Key = "vardel_account_attempt";
    enum class Paremeters : int32_t { AccountCreated = 0 };
    static Parameters Body(bool accountCreated);
  };
  struct PrizeBoxInitiated {
    static constexpr std::string_view Key = "prize_box_initiated";
    enum class Paremeters : int32_t { PrizeName = 0, ChallengeName = 1 };
    static Parameters Body(const std::string& prizeName, const std::string& challengeName);
  };
  struct PrizeBoxOpened {
    static constexpr std::string_view Key = "prize_box_opened";
    using Paremeters = PrizeBoxInitiated::Paremeters;
    static Parameters Body(const std::string& prizeName, const std::string& challengeName) {
      return PrizeBoxInitiated::Body(prizeName, challengeName);
    }
  };
  struct TutorialSkipped {
    static constexpr std::string_view Key = "tutorial_skipped";
    enum class Paremeters : int32_t { TutorialType = 0, Progression = 1 };
    static Parameters Body(const std::string& tutorialType, int32_t progression);
  };
  struct TutorialCompleted {
    static constexpr std::string_view Key = "tutorial_completed";
    enum class Paremeters : int32_t { TutorialType = 0 };
    static Parameters Body(const std::string& tutorialType);
  };
  // The six entry-screen events carry the build type's name.
  struct FirstDisplay {
    static constexpr std::string_view Key = "first_display";
    enum class Paremeters : int32_t { BuildType = 0 };
    static Parameters Body(::BuildType build);
  };
  struct RegisterButton {
    static constexpr std::string_view Key = "register_button";
    using Paremeters = FirstDisplay::Paremeters;
    static Parameters Body(::BuildType build) { return FirstDisplay::Body(build); }
  };
  struct LoginButton {
    static constexpr std::string_view Key = "login_button";
    using Paremeters = FirstDisplay::Paremeters;
    static Parameters Body(::BuildType build) { return FirstDisplay::Body(build); }
  };
  struct RegisterBackButton {
    static constexpr std::string_view Key = "register_back_button";
    using Paremeters = FirstDisplay::Paremeters;
    static Parameters Body(::BuildType build) { return FirstDisplay::Body(build); }
  };
  struct LoginBackButton {
    static constexpr std::string_view Key = "login_back_button";
    using Paremeters = FirstDisplay::Paremeters;
    static Parameters Body(::BuildType build) { return FirstDisplay::Body(build); }
  };
  struct SkipLogin {
    static constexpr std::string_view Key = "skip_login";
    using Paremeters = FirstDisplay::Paremeters;
    static Parameters Body(::BuildType build) { return FirstDisplay::Body(build); }
  };
  struct ForgotPasswordButton {
    static constexpr std::string_view Key = "forgot_password";
    enum class Paremeters : int32_t { AccountExists = 0 };
    static Parameters Body(bool accountExists);
  };
  struct AgeGate {
    static constexpr std::string_view Key = "age_gate";
    enum class Paremeters : int32_t { Passed = 0 };
    static Parameters Body(bool passed);
  };
  struct TutorialIntro {
    static constexpr std::string_view Key = "tutorial_intro";
    enum class Paremeters : int32_t { TappedOk = 0, Swiped = 1 };
    static Parameters Body(bool swiped, bool tappedOk);
  };
  struct TutorialChallenges {
    static constexpr std::string_view Key = "tutorial_challenges";
    enum class Paremeters : int32_t { TappedChallenges = 0, TappedOk = 1 };
    static Parameters Body(bool tappedOk, int32_t tappedChallenges);
  };
  struct ChallengeTapped {
    static constexpr std::string_view Key = "challenges_tapped";
    enum class Paremeters : int32_t { Tutorial = 0, ChallengeId = 1, ChallengeCompleted = 2 };
    static Parameters Body(const std::string& challengeId, bool challengeCompleted, bool tutorial);
  };
  struct GameStarted {
    static constexpr std::string_view Key = "game_started";
    enum class Paremeters : int32_t { Minigame = 0 };
    static Parameters Body(GameType game);
  };
  struct PrizesViewed {
    static constexpr std::string_view Key = "prizes_viewed";
    enum class Paremeters : int32_t { UnclaimedPrizes = 0 };
    // The count is a number.
    static Parameters Body(int32_t unclaimedPrizes);
  };
  struct PrizingError {
    static constexpr std::string_view Key = "prizing_error";
    enum class Paremeters : int32_t { ErrorCode = 0 };
    static Parameters Body(PrizingErrorCodes errorCode);
  };
};

ENGINE_ENUM_DESCRIBED(CustomEvents::GameFinished::Paremeters,
                      "CustomEvents+GameFinished+Paremeters", (GameType, "game_type"),
                      (GameLevel, "game_level"), (LevelUp, "level_up"),
                      (ChallengeCompleted, "reward_unlocked"))
ENGINE_ENUM_DESCRIBED(CustomEvents::PersonalizedAccount::Paremeters,
                      "CustomEvents+PersonalizedAccount+Paremeters", (Language, "language"),
                      (NumberOfGamesPlayed, "number_of_games_played"))
ENGINE_ENUM_DESCRIBED(CustomEvents::CreatedVardelAccount::Paremeters,
                      "CustomEvents+CreatedVardelAccount+Paremeters", (Language, "language"),
                      (Location, "location"), (NumberOfGamesPlayed, "number_of_games_played"))
ENGINE_ENUM_DESCRIBED(CustomEvents::VardelAccountAttempt::Paremeters,
                      "CustomEvents+VardelAccountAttempt+Paremeters",
                      (AccountCreated, "account_created"))
ENGINE_ENUM_DESCRIBED(CustomEvents::PrizeBoxInitiated::Paremeters,
                      "CustomEvents+PrizeBoxInitiated+Paremeters", (PrizeName, "prize_name"),
                      (ChallengeName, "challenge_name"))
ENGINE_ENUM_DESCRIBED(CustomEvents::TutorialSkipped::Paremeters,
                      "CustomEvents+TutorialSkipped+Paremeters", (TutorialType, "tutorial_type"),
                      (Progression, "progression"))
ENGINE_ENUM_DESCRIBED(CustomEvents::TutorialCompleted::Paremeters,
                      "CustomEvents+TutorialCompleted+Paremeters", (TutorialType, "tutorial_type"))
ENGINE_ENUM_DESCRIBED(CustomEvents::FirstDisplay::Paremeters,
                      "CustomEvents+FirstDisplay+Paremeters", (BuildType, "build_type"))
ENGINE_ENUM_DESCRIBED(CustomEvents::ForgotPasswordButton::Paremeters,
                      "CustomEvents+ForgotPasswordButton+Paremeters",
                      (AccountExists, "account_exists"))
ENGINE_ENUM_DESCRIBED(CustomEvents::AgeGate::Paremeters, "CustomEvents+AgeGate+Paremeters",
                      (Passed, "passed"))
ENGINE_ENUM_DESCRIBED(CustomEvents::TutorialIntro::Paremeters,
                      "CustomEvents+TutorialIntro+Paremeters", (TappedOk, "tapped_ok"),
                      (Swiped, "swiped"))
ENGINE_ENUM_DESCRIBED(CustomEvents::TutorialChallenges::Paremeters,
                      "CustomEvents+TutorialChallenges+Paremeters",
                      (TappedChallenges, "tapped_challenges"), (TappedOk, "tapped_ok"))
ENGINE_ENUM_DESCRIBED(CustomEvents::ChallengeTapped::Paremeters,
                      "CustomEvents+ChallengeTapped+Paremeters", (Tutorial, "tutorial"),
                      (ChallengeId, "challenge_id"), (ChallengeCompleted, "challenge_completed"))
ENGINE_ENUM_DESCRIBED(CustomEvents::GameStarted::Paremeters, "CustomEvents+GameStarted+Paremeters",
                      (Minigame, "minigame"))
ENGINE_ENUM_DESCRIBED(CustomEvents::PrizesViewed::Paremeters,
                      "CustomEvents+PrizesViewed+Paremeters", (UnclaimedPrizes, "unclaimed_prizes"))
ENGINE_ENUM_DESCRIBED(CustomEvents::PrizingError::Paremeters,
                      "CustomEvents+PrizingError+Paremeters", (ErrorCode, "error_code"))
