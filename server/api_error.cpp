/*
 * Maps an API error code to its name and HTTP status, and writes the JSON body sent for an error.
 * The two switches are separate, so a new code needs a case in both.
 */
#include "server/api_error.h"

#include <nlohmann/json.hpp>

namespace server {

const char* ApiErrorName(ApiErrorCode code) {
  switch (code) {
    case ApiErrorCode::InvalidParams: return "InvalidParams";
    case ApiErrorCode::AccountNotFound: return "AccountNotFound";
    case ApiErrorCode::TitleNotFound: return "TitleNotFound";
    case ApiErrorCode::EmailAddressNotAvailable: return "EmailAddressNotAvailable";
    case ApiErrorCode::UsernameNotAvailable: return "UsernameNotAvailable";
    case ApiErrorCode::AccountAlreadyHasCredentials: return "AccountAlreadyHasCredentials";
    case ApiErrorCode::InvalidRecoveryToken: return "InvalidRecoveryToken";
    case ApiErrorCode::OperatorSessionNotValid: return "OperatorSessionNotValid";
    case ApiErrorCode::OperatorAccountLinked: return "OperatorAccountLinked";
    case ApiErrorCode::AccountLinkedToOperator: return "AccountLinkedToOperator";
    case ApiErrorCode::InvalidEmailOrPassword: return "InvalidEmailOrPassword";
    case ApiErrorCode::NotAuthenticated: return "NotAuthenticated";
    case ApiErrorCode::TooManyRequests: return "TooManyRequests";
    case ApiErrorCode::InvalidJson: return "InvalidJson";
    case ApiErrorCode::BodyTooLarge: return "BodyTooLarge";
    case ApiErrorCode::UnsupportedMediaType: return "UnsupportedMediaType";
    case ApiErrorCode::EndpointNotFound: return "EndpointNotFound";
    case ApiErrorCode::MethodNotAllowed: return "MethodNotAllowed";
    case ApiErrorCode::ServiceUnavailable: return "ServiceUnavailable";
    case ApiErrorCode::InternalError: return "InternalError";
    case ApiErrorCode::NotAvailable: return "NotAvailable";
    case ApiErrorCode::NotAllowed: return "NotAllowed";
    case ApiErrorCode::HeadersTooLarge: return "HeadersTooLarge";
    case ApiErrorCode::PlayerDataLimitExceeded: return "PlayerDataLimitExceeded";
  }
  // The switch has no default, which lets compilers warn about a code without a case. Values
  // outside the enum end up here, and `HttpStatusOf` matches this with 500.
  return "InternalError";
}

int HttpStatusOf(ApiErrorCode code) {
  switch (code) {
    case ApiErrorCode::InvalidParams:
    case ApiErrorCode::InvalidJson:
    // A rejected recovery token counts as a bad request, while a failed login or a missing session
    // gives 401.
    case ApiErrorCode::InvalidRecoveryToken: return 400;
    case ApiErrorCode::NotAuthenticated:
    case ApiErrorCode::OperatorSessionNotValid:
    case ApiErrorCode::InvalidEmailOrPassword: return 401;
    case ApiErrorCode::NotAllowed: return 403;
    case ApiErrorCode::AccountNotFound:
    case ApiErrorCode::TitleNotFound:
    case ApiErrorCode::EndpointNotFound: return 404;
    case ApiErrorCode::MethodNotAllowed: return 405;
    case ApiErrorCode::EmailAddressNotAvailable:
    case ApiErrorCode::UsernameNotAvailable:
    case ApiErrorCode::AccountAlreadyHasCredentials:
    case ApiErrorCode::OperatorAccountLinked:
    // These conflict with what is already stored or linked, hence 409.
    case ApiErrorCode::AccountLinkedToOperator: return 409;
    case ApiErrorCode::BodyTooLarge:
    case ApiErrorCode::PlayerDataLimitExceeded: return 413;
    case ApiErrorCode::UnsupportedMediaType: return 415;
    case ApiErrorCode::HeadersTooLarge: return 431;
    case ApiErrorCode::TooManyRequests: return 429;
    case ApiErrorCode::ServiceUnavailable: return 503;
    case ApiErrorCode::InternalError: return 500;
    // Kept apart from `ServiceUnavailable`: 501 says the function is not offered, 503 that it
    // cannot be served for now.
    case ApiErrorCode::NotAvailable: return 501;
  }
  return 500;
}

std::string ErrorBody(const ApiError& error) {
  // The ordered type keeps members in the order they are added; plain `json` would sort them by
  // name.
  nlohmann::ordered_json body;
  body["errorCode"] = static_cast<int>(error.code);
  body["errorName"] = ApiErrorName(error.code);
  body["errorMessage"] = error.message;
  // Without details the member is left out altogether, so readers must not expect an empty object.
  if (!error.details.empty()) {
    nlohmann::ordered_json details = nlohmann::ordered_json::object();
    for (const auto& [member, texts] : error.details) details[member] = texts;
    body["errorDetails"] = details;
  }
  // `dump` throws on strings that are not valid UTF-8, so the message and the details must be
  // UTF-8.
  return body.dump();
}

}  // namespace server
