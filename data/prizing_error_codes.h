#pragma once
// Failures of sign-in, the operator web account and prize claims. The description is written
// to the log when a claim fails; the player sees only the number. The numbering jumps from 16
// to 11000 (the back end's own code for an unknown prize).

#include <cstdint>
#include <optional>

#include "engine/data/enum_table.h"

enum class PrizingErrorCodes : int32_t {
  NotLoggedInToVardel = 0,
  RMOkayFormNotComplete = 1,
  FailedToResolveClientIp = 2,
  NotLoggedInToBackend = 3,
  BackendGetUserInfoError = 4,
  BackendClaimPrizeError = 5,
  NeedToLoginToAccountWarning = 6,
  NeedToCreateAccountWarning = 7,
  NeedToCompleteRealMoneyForm = 8,
  TulveDown = 9,
  UnknownError = 10,
  TulvePageTimeout = 11,
  RealMoneyFormTimeout = 12,
  RealMoneyFormCompletedTimeout = 13,
  CreateBackendAccountTimeout = 14,
  LoginBackendAccountTimeout = 15,
  TulveLogoutTimeout = 16,
  InvalidPrizeId = 11000,
};

ENGINE_ENUM_DESCRIBED(
    PrizingErrorCodes, "PrizingErrorCodes", (NotLoggedInToVardel, "Not Logged In To Vardel"),
    (RMOkayFormNotComplete, "RMOk form not complete"),
    (FailedToResolveClientIp, "Failed to resolve client External Ip Address"),
    (NotLoggedInToBackend, "Error Claiming Prize, Not Logged In"),
    (BackendGetUserInfoError, "Backend Error with GetUserInfo"),
    (BackendClaimPrizeError, "Backend Error with ClaimPrize"),
    (NeedToLoginToAccountWarning, "Warning - user needs to login to account"),
    (NeedToCreateAccountWarning, "Warning - user needs to create an account"),
    (NeedToCompleteRealMoneyForm, "Warning - user needs to complete real money form"),
    (TulveDown, "Tulve maintenance"), (UnknownError, "User aborted"),
    (TulvePageTimeout, "Timeout Error - Can't load tulve page"),
    (RealMoneyFormTimeout, "Timeout Error - Can't load real money form"),
    (RealMoneyFormCompletedTimeout, "Timeout Error - After Completing Real Money Form"),
    (CreateBackendAccountTimeout, "Timeout Error - Trying To create backend account"),
    (LoginBackendAccountTimeout, "Timeout Error - Trying To login to backend"),
    (TulveLogoutTimeout, "Timeout Error - Trying To logout of tulve"),
    (InvalidPrizeId, "Error claiming prize - an invalid PrizeId was used"))

// The error a prize-claim answer's numeric code stands for: nothing for 0 (success), the
// member for a code that is one (such as 11000), else BackendClaimPrizeError.
std::optional<PrizingErrorCodes> PrizingErrorFromClaimCode(int64_t code);
