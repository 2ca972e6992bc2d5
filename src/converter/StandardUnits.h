#pragma once

#include "converter/ConversionRegistry.h"

// The suite's six unit families with their Spanish names.
namespace StandardUnits {
/// Registers distances, areas, volumes, masses, temperatures and time, in that order.
void registerAll(ConversionRegistry &registry);
/// The process-wide registry, filled on first use and kept until the program ends.
const ConversionRegistry &registry();
} // namespace StandardUnits
