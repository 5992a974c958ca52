#pragma once
// The two kinds of Zudorovod Iviz round: rate the player's own hand (Weak, Good or Strong), or
// pick the hand with the highest equity among hands shown face up.

#include <cstdint>

#include "engine/data/enum_table.h"

enum class RoundType : int32_t { RateSingleHand = 0, ChooseZudorovodIviz = 1 };
ENGINE_ENUM(RoundType, "RoundType", RateSingleHand, ChooseZudorovodIviz)
