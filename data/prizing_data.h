#pragma once
// The prize data of the real-prize build: the catalogue from the title data "PrizeDefinitions"
// and, for every prize slot, the prize claimed there. Claims are kept in the local file
// "ClaimedPrizes.json" and in the player data "ClaimedPrizes" (both the same JSON array of
// texts, one per slot, "" for an unclaimed slot) and merged when the data is read.
//
// - `Deserialize`: the catalogue's "Definitions" ({"Id", "Name"}) and "PrizeAssignments" (the
//   prize id each slot offers, in slot order); each slot's claim is the back end's when it is
//   not blank, else the local file's, else "". Absent when the catalogue does not read or has
//   no "PrizeAssignments". A local file that does not read is kept aside (player_files.h) and
//   counts as no local claims, so the back end's claims still show.
// - `GetPrizeList`: one entry per slot: the definition of the claimed prize when the slot was
//   claimed, else of the prize the slot offers (absent, with a logged error, when the id is not
//   in the catalogue), and whether it was claimed.
// - `ClaimPrize`: records the claim in its slot, writes the local file, then hands the same
//   text to the data hub for the back end (sent only when logged in; not retried: the file
//   keeps it and the next claim's write or the merge at the next read carries it).
// - `DeleteLocalPrizes`: the local file goes (sign-out).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/type_info.h"

struct PrizingDefinition {
  std::string Id;
  std::string Name;
  bool operator==(const PrizingDefinition&) const = default;
  static const engine::TypeInfo& StaticType();
};

struct RuntimePrizeDefinition {
  std::optional<PrizingDefinition> Prize;
  bool Claimed = false;
};

class PrizingData {
 public:
  std::vector<PrizingDefinition> Definitions;
  std::vector<std::string> PrizeAssignments;
  std::vector<std::string> ClaimedPrizes;  // as long as PrizeAssignments

  static std::shared_ptr<PrizingData> Deserialize(
      std::string_view titleDataJson, const std::optional<std::vector<std::string>>& onlineClaimedPrizes);
  std::vector<RuntimePrizeDefinition> GetPrizeList() const;
  void ClaimPrize(int prizeIndex, const std::string& prizeId);
  void SaveClaimedPrizes() const;
  static void DeleteLocalPrizes();
  static std::string LocalFilePath();
  // The claims as the file and the player data hold them.
  std::string ClaimedPrizesJson() const;
};
