#pragma once
// The payroll rules compute with the exact numbers of the core layer.
#include "platform/core/Exact.h"

namespace payroll {
using core::ArithmeticError;
using core::Num;
using core::divide;
} // namespace payroll
