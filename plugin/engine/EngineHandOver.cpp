#include "plugin/engine/EngineHandOver.h"

#include "plugin/engine/PathPrimer.h"

EngineHandOver::EngineHandOver() = default;
EngineHandOver::~EngineHandOver() = default;
