/*
 * Builds the bodies of analytics events and delivers them: at once when a player is logged in,
 * otherwise through a cache that is mirrored in a file. A Body method fills a parameter map, then
 * SendCustomEvent adds the common parameters and turns the map into JSON text, which is not
 * changed afterwards. The cache is one static object, and code that changes its events calls Save
 * so that the file follows.
 */
#include "data/custom_events.h"

#include <utility>

#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/player_files.h"
#include "engine/data/json.h"
#include "framework/zj_debug.h"
#include "ui/helpers/extension_methods.h"
#include "ui/helpers/project_version.h"

namespace {

using Event = CustomEvents::Event;
using Parameters = CustomEvents::Parameters;

// The cache of one data folder, read from its file on first use.
struct Cache {
  // The file these events belong to; TheCache compares it with the current path to notice a
  // changed data folder.
  std::string path;
  bool loaded = false;
  std::vector<Event> events;
};

// The body text is parsed again so that it nests as an object, as in
// {"EventName":"age_gate","Body":{"passed":"True"}}; TheCache drops a line whose Body is not an
// object.
std::string LineOf(const Event& e) {
  engine::Json line = engine::Json::object();
  line["EventName"] = e.key;
  engine::Json body;
  engine::json::Parse(e.body, body);
  line["Body"] = std::move(body);
  return engine::json::Dump(line);
}

// Rewrites the whole file from memory; an empty cache is stored as no file at all.
void Save(const Cache& cache) {
  if (cache.events.empty()) {
    PlayerFiles::Delete(cache.path);
    return;
  }
  std::vector<std::string> lines;
  for (const Event& e : cache.events) lines.push_back(LineOf(e));
  PlayerFiles::WriteLines(cache.path, lines);
}

Cache& TheCache() {
  static Cache cache;
  // The path is worked out on each call, so a switch to another folder replaces the events in
  // memory with those from that folder's file.
  const std::string path = PlayerFiles::PathOf(PlayerFiles::AnalyticsEventsFile);
  if (cache.loaded && cache.path == path) return cache;
  cache = Cache{path, true, {}};
  PlayerFiles::LinesResult read = PlayerFiles::ReadObjectLines(path);
  bool dropped = read.keptAside;
  for (const std::string& text : read.lines) {
    engine::Json line;
    engine::json::Parse(text, line);
    auto name = line.find("EventName");
    auto body = line.find("Body");
    if (name == line.end() || !name->is_string() || body == line.end() || !body->is_object()) {
      ZJDebug::LogError("A cached analytics event that does not read is dropped: " + text);
      dropped = true;
      continue;
    }
    cache.events.push_back({name->get<std::string>(), engine::json::Dump(*body)});
  }
  // Rewriting at once keeps a bad line from being reported again at the next load; if no event was
  // left, this deletes the file.
  if (dropped) Save(cache);
  return cache;
}

bool LoggedIn() {
  return PersistentDataStorage::Exists() && PersistentDataStorage::Instance()->IsLoggedIn();
}

// Call only when LoggedIn() holds, since the hub's instance is used unchecked. The key is copied
// into the success callback because the event may be gone when the answer arrives.
void Write(const Event& e) {
  const std::string key = e.key;
  PersistentDataStorage::Instance()->WritePlayerEvent(
      e.key, e.body, [key] { ZJDebug::Log(key + " Custom Event Sent"); },
      [](const std::string& message) { ZJDebug::LogError(message); });
}

// The name comes from the enumerator's description, so one enumerator name can differ between
// events: ChallengeCompleted is "reward_unlocked" in GameFinished but "challenge_completed" in
// ChallengeTapped.
template <class P>
void Add(Parameters& parameters, P member, CustomEvents::Value value) {
  parameters.Set(ExtensionMethods::GetDescription(member), std::move(value));
}

std::string Number(int64_t value) {
  return std::to_string(value);
}

}  // namespace

std::string CustomEvents::BodyJson(const Parameters& parameters) {
  engine::Json body = engine::Json::object();
  for (const auto& [name, value] : parameters) {
    if (const std::string* text = std::get_if<std::string>(&value))
      body[name] = *text;
    else
      body[name] = std::get<int64_t>(value);
  }
  return engine::json::Dump(body);
}

void CustomEvents::SendCustomEvent(const std::string& key, Parameters& parameters) {
  parameters.Set("build_number", ProjectVersion::VersionNumber());
  parameters.Set("username", PersistentDataStorage::Exists()
                                 ? PersistentDataStorage::Instance()->UserName()
                                 : PersistentDataStorage::GuestUserName(std::nullopt));
  if (LocalCache::BuildType == BuildType::RealPrizing)
    parameters.Set("prizing_type", ExtensionMethods::GetDescription(LocalCache::PrizingType));
  // The body is fixed before the login test, so a cached event keeps the user name and build
  // number of this moment, not those of the later login.
  Event e{key, BodyJson(parameters)};
  if (LoggedIn()) {
    Write(e);
    return;
  }
  Cache& cache = TheCache();
  // Room is made before the push: with 500 events waiting, the first goes and the new one becomes
  // the 500th.
  if (cache.events.size() >= MaxCachedEvents) {
    ZJDebug::LogWarning("The analytics cache is full; its oldest event is dropped: " +
                        cache.events.front().key);
    cache.events.erase(cache.events.begin());
  }
  cache.events.push_back(std::move(e));
  Save(cache);
}

void CustomEvents::SendCachedEvents() {
  if (!LoggedIn()) return;
  Cache& cache = TheCache();
  if (cache.events.empty()) return;
  // The list is taken out before the requests are issued; clear() is needed because a moved-from
  // vector has no guaranteed content. The file is deleted only by the Save at the end.
  std::vector<Event> events = std::move(cache.events);
  cache.events.clear();
  for (const Event& e : events) Write(e);
  Save(cache);
}

void CustomEvents::CreateTutorialCompletedEvent(const std::string& tutorialType) {
  Parameters parameters = TutorialCompleted::Body(tutorialType);
  SendCustomEvent(std::string(TutorialCompleted::Key), parameters);
}

std::vector<CustomEvents::Event> CustomEvents::CachedEvents() {
  return TheCache().events;
}

// --- the events' bodies --------------------------------------------------------------------

Parameters CustomEvents::GameFinished::Body(GameType game, int32_t gameLevel, bool levelUp,
                                            bool challengeCompleted) {
  Parameters p;
  Add(p, Paremeters::GameType, engine::NameOf(game));
  Add(p, Paremeters::GameLevel, Number(gameLevel));
  Add(p, Paremeters::LevelUp, Text(levelUp));
  Add(p, Paremeters::ChallengeCompleted, Text(challengeCompleted));
  return p;
}

Parameters CustomEvents::PersonalizedAccount::Body(SupportedLocales language, int64_t gamesPlayed) {
  Parameters p;
  Add(p, Paremeters::Language, engine::NameOf(language));
  Add(p, Paremeters::NumberOfGamesPlayed, Number(gamesPlayed));
  return p;
}

Parameters CustomEvents::CreatedVardelAccount::Body(SupportedLocales language,
                                                    ::PrizingType location, int64_t gamesPlayed) {
  Parameters p;
  Add(p, Paremeters::Language, engine::NameOf(language));
  // Sent as the enumerator's number, so France gives 2, while the common "prizing_type" gives
  // "FR".
  Add(p, Paremeters::Location, static_cast<int64_t>(location));
  Add(p, Paremeters::NumberOfGamesPlayed, Number(gamesPlayed));
  return p;
}

Parameters CustomEvents::VardelAccountAttempt::Body(bool accountCreated) {
  Parameters p;
  Add(p, Paremeters::AccountCreated, Text(accountCreated));
  return p;
}

// Also builds the body of PrizeBoxOpened, so a change here alters both events.
Parameters CustomEvents::PrizeBoxInitiated::Body(const std::string& prizeName,
                                                 const std::string& challengeName) {
  Parameters p;
  Add(p, Paremeters::PrizeName, prizeName);
  Add(p, Paremeters::ChallengeName, challengeName);
  return p;
}

Parameters CustomEvents::TutorialSkipped::Body(const std::string& tutorialType,
                                               int32_t progression) {
  Parameters p;
  Add(p, Paremeters::TutorialType, tutorialType);
  Add(p, Paremeters::Progression, Number(progression));
  return p;
}

Parameters CustomEvents::TutorialCompleted::Body(const std::string& tutorialType) {
  Parameters p;
  Add(p, Paremeters::TutorialType, tutorialType);
  return p;
}

// Five more entry-screen events reuse this body, so a parameter added here appears in them too.
Parameters CustomEvents::FirstDisplay::Body(::BuildType build) {
  Parameters p;
  Add(p, Paremeters::BuildType, engine::NameOf(build));
  return p;
}

Parameters CustomEvents::ForgotPasswordButton::Body(bool accountExists) {
  Parameters p;
  Add(p, Paremeters::AccountExists, Text(accountExists));
  return p;
}

Parameters CustomEvents::AgeGate::Body(bool passed) {
  Parameters p;
  Add(p, Paremeters::Passed, Text(passed));
  return p;
}

// The order of the Add calls, not of the enumerators, sets the order of the parameters: "swiped"
// comes first although TappedOk is 0.
Parameters CustomEvents::TutorialIntro::Body(bool swiped, bool tappedOk) {
  Parameters p;
  Add(p, Paremeters::Swiped, Text(swiped));
  Add(p, Paremeters::TappedOk, Text(tappedOk));
  return p;
}

Parameters CustomEvents::TutorialChallenges::Body(bool tappedOk, int32_t tappedChallenges) {
  Parameters p;
  Add(p, Paremeters::TappedOk, Text(tappedOk));
  Add(p, Paremeters::TappedChallenges, Number(tappedChallenges));
  return p;
}

Parameters CustomEvents::ChallengeTapped::Body(const std::string& challengeId,
                                               bool challengeCompleted, bool tutorial) {
  Parameters p;
  Add(p, Paremeters::ChallengeId, challengeId);
  Add(p, Paremeters::ChallengeCompleted, Text(challengeCompleted));
  Add(p, Paremeters::Tutorial, Text(tutorial));
  return p;
}

Parameters CustomEvents::GameStarted::Body(GameType game) {
  Parameters p;
  Add(p, Paremeters::Minigame, engine::NameOf(game));
  return p;
}

Parameters CustomEvents::PrizesViewed::Body(int32_t unclaimedPrizes) {
  Parameters p;
  // An int64_t keeps this count a JSON number: 3 prizes give 3, where Number would give "3".
  Add(p, Paremeters::UnclaimedPrizes, static_cast<int64_t>(unclaimedPrizes));
  return p;
}

Parameters CustomEvents::PrizingError::Body(PrizingErrorCodes errorCode) {
  Parameters p;
  // The code's numeric value goes out as decimal text, not as its name.
  Add(p, Paremeters::ErrorCode, Number(static_cast<int64_t>(errorCode)));
  return p;
}
