#pragma once
// The service's error answers: a number the client reads, a symbolic name, a message for people
// and, for invalid requests, the members at fault with a text each. docs/server.md lists them.

#include <map>
#include <string>
#include <vector>

namespace server {

enum class ApiErrorCode : int {
  InvalidParams = 1000,
  AccountNotFound = 1001,
  TitleNotFound = 1002,
  EmailAddressNotAvailable = 1003,
  UsernameNotAvailable = 1004,
  AccountAlreadyHasCredentials = 1005,
  InvalidRecoveryToken = 1006,
  InvalidEmailOrPassword = 1142,
  NotAuthenticated = 1100,
  TooManyRequests = 1101,
  InvalidJson = 1102,
  BodyTooLarge = 1103,
  UnsupportedMediaType = 1104,
  EndpointNotFound = 1105,
  MethodNotAllowed = 1106,
  ServiceUnavailable = 1107,
  InternalError = 1108,
  NotAvailable = 1109,
  NotAllowed = 1110,
  OperatorSessionNotValid = 1111,
  OperatorAccountLinked = 1112,
  AccountLinkedToOperator = 1113,
  HeadersTooLarge = 1114,
  PlayerDataLimitExceeded = 1115,
};

const char* ApiErrorName(ApiErrorCode code);
int HttpStatusOf(ApiErrorCode code);

struct ApiError {
  ApiErrorCode code;
  std::string message;
  std::map<std::string, std::vector<std::string>> details;  // member -> texts
};

// The answer body: {"errorCode":…,"errorName":…,"errorMessage":…[,"errorDetails":{…}]}.
std::string ErrorBody(const ApiError& error);

}  // namespace server
