/*
 * Takes an attribution code from the command line or the environment, wraps it as conversion data,
 * and stores the code found in such data in the local cache.
 */
#include "backend/affiliate_marketing_manager.h"

#include "data/persistent_data_storage.h"

void AffiliateMarketingManager::HandleAttributedInstall(const engine::Json& conversionData) {
  PersistentDataStorage::LocalCache().InstallationAttributionCode = ExtractAttributionCode(conversionData);
}

std::optional<std::string> AffiliateMarketingManager::ExtractAttributionCode(const engine::Json& conversionData) {
  if (!conversionData.is_object()) return std::nullopt;
  auto it = conversionData.find(std::string(ATTRIBUTION_CODE_KEY));
  if (it == conversionData.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

AttributionArguments ParseAttributionArguments(const std::vector<std::string>& args, const char* environment) {
  AttributionArguments out;
  const std::string flag = "--attribution";
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind(flag + "=", 0) == 0) {
      out.code = arg.substr(flag.size() + 1);
    } else if (arg == flag) {
      // A following argument that starts with "--" is not taken as the value: {"--attribution",
      // "--x"} gives one error, and "--x" still lands in rest on the next turn.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        out.errors.push_back("--attribution needs a value");
        continue;
      }
      out.code = args[++i];
    } else {
      out.rest.push_back(arg);
    }
  }
  if (!out.code && environment) out.code = std::string(environment);
  // An empty flag value such as `--attribution=` has already kept the environment out at this
  // point, so the result is no code, not the environment's.
  if (out.code && out.code->empty()) out.code.reset();
  return out;
}

engine::Json AttributionConversionData(const std::string& code) {
  return engine::Json{{std::string(AffiliateMarketingManager::ATTRIBUTION_CODE_KEY), code}};
}
