#include "backend/backend_settings.h"

#include "engine/data/json.h"
#include "engine/scene/resources.h"
#include "framework/zj_debug.h"

const engine::TypeInfo& BackendSettings::StaticType() {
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
  if (!engine::json::Deserialize(*text, settings, &error))
    ZJDebug::LogError(std::string("Back-end settings do not read: ") + error);
  return settings;
}
