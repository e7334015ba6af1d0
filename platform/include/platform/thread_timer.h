#pragma once
// A periodic timer on a std::thread, shared by the real and headless backends.

#include <functional>
#include <memory>

#include "platform/timer.h"

namespace plat {

std::unique_ptr<PeriodicTimer> startThreadTimer(uint32_t periodMs, std::function<void()> tick);

}  // namespace plat
