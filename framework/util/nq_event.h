#pragma once
// A parameterless event for callbacks wired by a template builder (persistent listeners) or
// added by code; see engine/ui/ui_event.h.

#include "engine/ui/ui_event.h"

namespace NQCoreUtils {

class NQEvent : public engine::UIEvent<> {};

}  // namespace NQCoreUtils
