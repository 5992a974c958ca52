/*
 * Turns the settings resource into a BackendSettings value, and the operator entries in it into
 * web origins. StaticType pairs each JSON member name with a field, Load fills a fresh object from
 * the text, and OperatorOrigins interprets OperatorHosts only when asked. Problems are logged and
 * a value is still returned, so callers get no failure signal of their own.
 */
#include "backend/backend_settings.h"

#include "engine/data/json.h"
#include "engine/net/url.h"
#include "engine/scene/resources.h"
#include "framework/zj_debug.h"

const engine::TypeInfo& BackendSettings::StaticType() {
  // Built on the first call and shared by later ones. The strings are the member names in the
  // JSON, so a string changed here must change in the resource too.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<BackendSettings>("BackendSettings")
          .Field("ServiceUrl", &BackendSettings::ServiceUrl)
          .Field("DevTitleId", &BackendSettings::DevTitleId)
          .Field("QATitleId", &BackendSettings::QATitleId)
          .Field("ProductionTitleId", &BackendSettings::ProductionTitleId)
          .Field("ProductionTitleIdF2P", &BackendSettings::ProductionTitleIdF2P)
          .Field("EmailTemplateLocIdDev", &BackendSettings::EmailTemplateLocIdDev)
          .Field("EmailTemplateLocIdQA", &BackendSettings::EmailTemplateLocIdQA)
          .Field("EmailTemplateLocIdProd", &BackendSettings::EmailTemplateLocIdProd)
          .Field("RecoveryEmailTemplateIdDev", &BackendSettings::RecoveryEmailTemplateIdDev)
          .Field("RecoveryEmailTemplateIdQA", &BackendSettings::RecoveryEmailTemplateIdQA)
          .Field("RecoveryEmailTemplateIdProd", &BackendSettings::RecoveryEmailTemplateIdProd)
          .Field("WebUrls", &BackendSettings::WebUrls)
          .Field("OperatorHosts", &BackendSettings::OperatorHosts)
          .Field("FakeLoginEmailDomain", &BackendSettings::FakeLoginEmailDomain)
          .Field("DefaultAffiliateCode", &BackendSettings::DefaultAffiliateCode)
          .Field("RequestTimeoutSeconds", &BackendSettings::RequestTimeoutSeconds)
          .Done();
  return type;
}

BackendSettings BackendSettings::Load() {
  BackendSettings settings;
  auto text = engine::LoadTextResource(kResourcePath);
  if (!text) {
    ZJDebug::LogError(std::string("No back-end settings at ") + kResourcePath);
    return settings;
  }
  std::string error;
  // Deserialize works in place on an object that already holds the code defaults, such as the 15
  // second time-out.
  if (!engine::json::Deserialize(*text, settings, &error))
    ZJDebug::LogError(std::string("Back-end settings do not read: ") + error);
  return settings;
}

std::vector<std::string> BackendSettings::OperatorOrigins() const {
  std::vector<std::string> origins;
  for (const std::string& entry : OperatorHosts) {
    // A bare host is read as a browser reads a typed one on the web of today: over https.
    const std::string address = entry.find("://") == std::string::npos ? "https://" + entry : entry;
    if (auto origin = engine::net::OriginOf(address))
      origins.push_back(origin->Text());
    else
      ZJDebug::LogError("Back-end settings: the operator origin \"" + entry + "\" names no origin; left out");
  }
  return origins;
}
