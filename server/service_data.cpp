// Player data, title data and player events: always those of the session's account and title.

#include "server/rules.h"
#include "server/service.h"

namespace server {
namespace {

using Call = Service::Call;
using Result = Service::Result;

// Answers four POST routes that store and read small keyed texts and record events for the
// signed-in player. Each handler first reads the body through the call's RequestReader, which
// gathers faults as it goes, and returns reader.Error() before anything reaches the store. Only
// then does it call service.Data(), with the account or title id taken from the session and not
// from the body. The constants here bound a single request, while the totals for an account come
// from Settings().limits and are passed to the store to apply.
constexpr size_t kMaxEntriesPerWrite = 10;
constexpr size_t kMaxKeysPerRead = 20;
constexpr size_t kMaxEventBodyBytes = 16 * 1024;

// Starts from an empty object, so an answer without records is {"Data": {}} and not a null. A key
// for which the store gave no record is simply absent.
Json DataAnswer(const std::vector<DataRecord>& records) {
  Json data = Json::object();
  for (const DataRecord& r : records) data[r.key] = r.value;
  return Json{{"Data", data}};
}

// The same text goes in twice: as the message and as the detail listed under "Data".
ApiError DataLimit(const std::string& text) {
  return {ApiErrorCode::PlayerDataLimitExceeded, text, {{"Data", {text}}}};
}

// One bad entry refuses the whole request: the store sees the entries only once all of them have
// passed.
Result SetPlayerData(Service& service, Call& call) {
  const LimitSettings& limits = service.Settings().limits;
  RequestReader& reader = call.reader;
  const Json* data = reader.Object("Data");
  std::vector<std::pair<std::string, std::string>> entries;
  if (data) {
    if (data->empty() || data->size() > kMaxEntriesPerWrite)
      reader.Fault("Data", "Data must hold 1 to " + std::to_string(kMaxEntriesPerWrite) + " entries.");
    // The loop runs even after the count was faulted above, so one answer can name the bad entries
    // too.
    for (const auto& [key, value] : data->items()) {
      // Faults of a key and of its value share this name: for the key "color" both are reported as
      // "Data.color".
      const std::string member = "Data." + key;
      auto checkedKey = reader.CheckText(member, Json(key), rules::DataKey());
      auto checkedValue = reader.CheckText(member, value, rules::DataValue());
      // size() counts bytes, not characters: a value of ten "é" counts as 20.
      if (checkedValue && static_cast<int64_t>(checkedValue->size()) > limits.playerDataValueBytes) {
        reader.Fault(member, member + " must be at most " + std::to_string(limits.playerDataValueBytes) +
                                 " bytes of UTF-8 text.");
        checkedValue.reset();
      }
      if (checkedKey && checkedValue) entries.emplace_back(*checkedKey, *checkedValue);
    }
  }
  if (!reader.Ok()) return reader.Error();
  using Write = DataWrite;
  // The caps concern what the account already holds together with the new entries, so the store
  // has to judge them and reports which one was hit.
  switch (service.Data().SetPlayerData(call.session->accountId, entries, call.now,
                                       {limits.playerDataKeys, limits.playerDataBytes})) {
    case Write::Written: break;
    case Write::TooManyKeys:
      return DataLimit("An account keeps at most " + std::to_string(limits.playerDataKeys) +
                       " player data keys: nothing was written.");
    case Write::TooManyBytes:
      return DataLimit("An account's player data holds at most " +
                       std::to_string(limits.playerDataBytes) +
                       " bytes of keys and values: nothing was written.");
  }
  return Json::object();
}

// Takes 1 to 20 keys. `keys` may be dereferenced only after Ok() has held.
Result GetPlayerData(Service& service, Call& call) {
  auto keys = call.reader.TextList("Keys", rules::DataKey(), 1, kMaxKeysPerRead);
  if (!call.reader.Ok()) return call.reader.Error();
  return DataAnswer(service.Data().GetPlayerData(call.session->accountId, *keys));
}

// Looks up by the session's title alone; no account id goes into the query.
Result GetTitleData(Service& service, Call& call) {
  auto keys = call.reader.TextList("Keys", rules::DataKey(), 1, kMaxKeysPerRead);
  if (!call.reader.Ok()) return call.reader.Error();
  return DataAnswer(service.Data().GetTitleData(call.session->titleId, *keys));
}

Result WritePlayerEvent(Service& service, Call& call) {
  RequestReader& reader = call.reader;
  auto name = reader.Text("EventName", rules::EventName());
  const Json* body = reader.OptionalObject("Body");
  // An event without a body is stored as an empty object, so the stored text is JSON either way.
  std::string text = body ? DumpJson(*body) : "{}";
  // Measures the text that will be stored, not the request as it was sent. Exactly 16384 bytes
  // still pass.
  if (text.size() > kMaxEventBodyBytes)
    reader.Fault("Body", "Body must be at most " + std::to_string(kMaxEventBodyBytes) + " bytes of JSON.");
  if (!reader.Ok()) return reader.Error();
  const LimitSettings& limits = service.Settings().limits;
  // The store checks the daily count and bytes as part of adding the event; false means that a cap
  // refused it.
  if (!service.Data().AddPlayerEvent(call.session->accountId, *name, text, call.now,
                                     {limits.eventsPerDay, limits.eventBytesPerDay}))
    return ApiError{ApiErrorCode::TooManyRequests,
                    "An account records at most " + std::to_string(limits.eventsPerDay) +
                        " player events (" + std::to_string(limits.eventBytesPerDay) +
                        " bytes) a day: this one was not recorded; try again tomorrow (UTC).",
                    {}};
  return Json::object();
}

}  // namespace

void AddDataRoutes(Service& service) {
  using Access = Service::Access;
  // The handlers keep this pointer, so the service must outlive its routes.
  Service* s = &service;
  using Turns = Service::Turns;
  // One account's writes wait for each other on its rows (the caps count what the one before
  // stored).
  service.AddRoute("POST", "/v1/player-data/set", Access::Session, 512 * 1024,
                   [s](Call& call) { return SetPlayerData(*s, call); }, Turns::PerAccount);
  service.AddRoute("POST", "/v1/player-data/get", Access::Session, 0,
                   [s](Call& call) { return GetPlayerData(*s, call); });
  service.AddRoute("POST", "/v1/title-data/get", Access::Session, 0,
                   [s](Call& call) { return GetTitleData(*s, call); });
  service.AddRoute("POST", "/v1/events", Access::Session, 32 * 1024,
                   [s](Call& call) { return WritePlayerEvent(*s, call); }, Turns::PerAccount);
}

}  // namespace server
