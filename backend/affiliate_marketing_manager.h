#pragma once
// The install's attribution: the affiliate source code that the operator's page address carries
// ("source", BackendConnection::GetWebURL). The attribution data of this platform is given to
// the app when it starts: `--attribution CODE` (or `--attribution=CODE`), else the environment
// variable TRAINER_ATTRIBUTION; the app hands it over as conversion data {"af_sub4": CODE}.
//
// `AffiliateMarketingManager` (a singleton registered in its NQInitialize):
// `HandleAttributedInstall(conversionData)` stores `ExtractAttributionCode(conversionData)` in
// the local cache's InstallationAttributionCode, for the run: the text under "af_sub4", or
// nothing when that key is missing or holds another kind of value. A later report replaces an
// earlier one; without a report the cache stays empty (the default source code is used).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/value_type.h"
#include "framework/boot/bootstrappable.h"
#include "framework/core/nq_singleton.h"

class AffiliateMarketingManager : public NQSingleton<AffiliateMarketingManager>, public IBootstrappable {
 public:
  static constexpr std::string_view ATTRIBUTION_CODE_KEY = "af_sub4";
  static constexpr const char* kEnvironmentVariable = "TRAINER_ATTRIBUTION";

  void NQInitialize() override { SetUpInstance(); }
  void HandleAttributedInstall(const engine::Json& conversionData);
  static std::optional<std::string> ExtractAttributionCode(const engine::Json& conversionData);
};

struct AttributionArguments {
  std::optional<std::string> code;  // from the flag, else from the environment
  std::vector<std::string> rest;    // every other argument, in order
  std::vector<std::string> errors;  // the flag without a value
};
// Reads `--attribution` out of `args`; `environment` is TRAINER_ATTRIBUTION's value (null when
// unset). An empty code counts as none.
AttributionArguments ParseAttributionArguments(const std::vector<std::string>& args, const char* environment);
// The conversion data the app reports for a code.
engine::Json AttributionConversionData(const std::string& code);
