/*
 * Turns the catalogue text into prize slots and keeps one claim text per slot, index for index.
 * Deserialize parses the catalogue and merges the online claims with those of the local file.
 * GetPrizeList resolves the merged state into prizes for display, while ClaimPrize changes one
 * slot and then saves the whole array. Blank text means unclaimed, and a slot's position is the
 * only link between a claim and its assignment, so the order of the arrays must not change.
 */
#include "data/prizing_data.h"

#include <cctype>

#include "data/persistent_data_storage.h"
#include "data/player_files.h"
#include "engine/data/json.h"
#include "framework/zj_debug.h"

namespace {

bool IsBlank(const std::string& text) {
  // The cast is needed because isspace is undefined for negative values, which a plain char can
  // hold for bytes above 127.
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

// A JSON array of texts; nothing for any other text. A null entry reads as "".
std::optional<std::vector<std::string>> ReadTextArray(std::string_view text) {
  engine::Json json;
  if (!engine::json::Parse(text, json) || !json.is_array()) return std::nullopt;
  std::vector<std::string> out;
  // One entry of another kind, such as the 3 in ["a",3], refuses the whole list; skipping it would
  // shift the later claims into the wrong slots.
  for (const engine::Json& entry : json) {
    if (entry.is_string())
      out.push_back(entry.get<std::string>());
    else if (entry.is_null())
      out.emplace_back();
    else
      return std::nullopt;
  }
  return out;
}

// Entry i of `list` when it is there and not blank.
const std::string* Claim(const std::optional<std::vector<std::string>>& list, size_t i) {
  // The result points into the caller's list, so it is valid only while that list lives unchanged.
  // A list shorter than the catalogue simply has no claim for the remaining slots.
  if (!list || i >= list->size() || IsBlank((*list)[i])) return nullptr;
  return &(*list)[i];
}

}  // namespace

const engine::TypeInfo& PrizingDefinition::StaticType() {
  static const engine::TypeInfo type = engine::TypeInfo::Build<PrizingDefinition>("PrizingDefinition")
                                           .Field("Id", &PrizingDefinition::Id)
                                           .Field("Name", &PrizingDefinition::Name)
                                           .Done();
  return type;
}

std::string PrizingData::LocalFilePath() { return PlayerFiles::PathOf(PlayerFiles::ClaimedPrizesFile); }

std::shared_ptr<PrizingData> PrizingData::Deserialize(
    std::string_view titleDataJson, const std::optional<std::vector<std::string>>& onlineClaimedPrizes) {
  engine::Json catalogue;
  if (!engine::json::Parse(titleDataJson, catalogue) || !catalogue.is_object()) return nullptr;
  auto data = std::make_shared<PrizingData>();
  auto assignments = catalogue.find("PrizeAssignments");
  if (assignments == catalogue.end() || !assignments->is_array()) return nullptr;
  for (const engine::Json& id : *assignments) {
    if (!id.is_string()) return nullptr;
    data->PrizeAssignments.push_back(id.get<std::string>());
  }
  // "Definitions" may be missing, and the slots then resolve to no prize. When it is present, one
  // malformed entry refuses the whole catalogue.
  if (auto definitions = catalogue.find("Definitions"); definitions != catalogue.end()) {
    if (!definitions->is_array()) return nullptr;
    for (const engine::Json& entry : *definitions) {
      if (!entry.is_object()) return nullptr;
      PrizingDefinition definition;
      if (!engine::json::FromJson(entry, definition)) return nullptr;
      data->Definitions.push_back(std::move(definition));
    }
  }

  // The acceptor parses the text only to judge it, and the accepted text is parsed again below for
  // its values. On any other outcome `local` stays empty and only the online claims count.
  std::optional<std::vector<std::string>> local;
  PlayerFiles::ReadResult read = PlayerFiles::Read(
      LocalFilePath(), [](std::string_view text) { return ReadTextArray(text).has_value(); });
  if (read.status == PlayerFiles::ReadStatus::Read) local = ReadTextArray(read.text);

  // Sized by the assignments, so surplus claims are dropped and missing ones stay "". With three
  // slots, online ["A",""] and local ["B","C","D"] give A, C, D: slot 1 is blank online and slot 2
  // is past the end of the online list.
  data->ClaimedPrizes.resize(data->PrizeAssignments.size());
  for (size_t i = 0; i < data->ClaimedPrizes.size(); ++i) {
    if (const std::string* online = Claim(onlineClaimedPrizes, i))
      data->ClaimedPrizes[i] = *online;
    else if (const std::string* kept = Claim(local, i))
      data->ClaimedPrizes[i] = *kept;
  }
  return data;
}

std::vector<RuntimePrizeDefinition> PrizingData::GetPrizeList() const {
  std::vector<RuntimePrizeDefinition> out;
  out.reserve(PrizeAssignments.size());
  for (size_t i = 0; i < PrizeAssignments.size(); ++i) {
    RuntimePrizeDefinition slot;
    slot.Claimed = i < ClaimedPrizes.size() && !IsBlank(ClaimedPrizes[i]);
    // A claimed slot is looked up by the id stored at claim time, so it keeps showing that prize
    // even after the catalogue assigns another one to the slot.
    const std::string& id = slot.Claimed ? ClaimedPrizes[i] : PrizeAssignments[i];
    for (const PrizingDefinition& definition : Definitions)
      if (definition.Id == id) {
        slot.Prize = definition;
        break;
      }
    if (!slot.Prize) ZJDebug::LogError("[Prizing] Prize Id " + id + " not found");
    out.push_back(std::move(slot));
  }
  return out;
}

void PrizingData::ClaimPrize(int prizeIndex, const std::string& prizeId) {
  if (prizeIndex < 0 || static_cast<size_t>(prizeIndex) >= ClaimedPrizes.size()) {
    ZJDebug::LogError("[Prizing] Claimed slot " + std::to_string(prizeIndex) + " is not a slot of the catalogue");
    return;
  }
  // The slot must be updated before saving, because the save writes the array as it stands in
  // memory.
  ClaimedPrizes[static_cast<size_t>(prizeIndex)] = prizeId;
  SaveClaimedPrizes();
}

std::string PrizingData::ClaimedPrizesJson() const { return engine::Json(ClaimedPrizes).dump(); }

void PrizingData::SaveClaimedPrizes() const {
  std::string text = ClaimedPrizesJson();
  PlayerFiles::Write(LocalFilePath(), text);
  // Without a data hub instance the claims go to the file alone. The empty callbacks mean that
  // nothing here waits for the upload or learns its outcome.
  if (PersistentDataStorage::Exists()) PersistentDataStorage::Instance()->SaveClaimedPrizes(text, {}, {});
}

void PrizingData::DeleteLocalPrizes() { PlayerFiles::Delete(LocalFilePath()); }
