#pragma once
// Deployment values of the back-end connection, read from the resource "Settings/Backend" (JSON,
// members named as the fields): where the service is, the title of each environment, the
// recovery e-mail templates, the operator's account pages and the default source code. None of
// them is a constant in code, and none is a secret: the app holds no key of the service.

#include <string>
#include <vector>

#include "engine/data/type_info.h"

struct BackendSettings {
  // The service's address; empty: the embedded service the app starts (the app sets it).
  std::string ServiceUrl;
  // Title ids, 5 upper-case hexadecimal characters each.
  std::string DevTitleId;
  std::string QATitleId;
  std::string ProductionTitleId;     // production title of the real-prize build
  std::string ProductionTitleIdF2P;  // production title of the free build
  // The title whose accounts a recovery request looks up, per environment.
  std::string EmailTemplateLocIdDev;
  std::string EmailTemplateLocIdQA;
  std::string EmailTemplateLocIdProd;
  // Recovery e-mail templates, 16 upper-case hexadecimal characters each.
  std::string RecoveryEmailTemplateIdDev;
  std::string RecoveryEmailTemplateIdQA;
  std::string RecoveryEmailTemplateIdProd;
  // Operator account pages by PrizingType (Germany, Spain, France, Generic): an https address
  // ending in "/{0}/?source={1}" ({0} the locale segment, {1} the source code). A template
  // starting with "/" is a path of the service (the stand-in operator the service serves).
  std::vector<std::string> WebUrls;
  // Origins of the operator's pages besides the account page's own (which the web view always
  // allows: WebUrls, on the service that serves them): "https://cashier.example[:port]". Only
  // pages of these origins may post messages to the app's web view. An entry written as a bare
  // host (the older form, "operator.example") is that host's https origin (see OperatorOrigins).
  std::vector<std::string> OperatorHosts;
  // The debug builds' fake operator login names its users "<id>@<this domain>".
  std::string FakeLoginEmailDomain;
  // The source code of the page address when no install attribution code is known: 8 digits.
  std::string DefaultAffiliateCode;
  float RequestTimeoutSeconds = 15.0f;

  // OperatorHosts as origins ("scheme://host[:port]"); entries naming none are left out with a
  // logged error.
  std::vector<std::string> OperatorOrigins() const;

  static constexpr const char* kResourcePath = "Settings/Backend";
  // The shipped settings; the code defaults above (with a logged error) when the resource is
  // missing or does not read.
  static BackendSettings Load();
  static const engine::TypeInfo& StaticType();
};
