#pragma once

#include "converter/ConversionRegistry.h"

// The suite's unit families with their Spanish names.
namespace StandardUnits {
/// Registers distances, areas, volumes, masses, temperatures and time, in that order, then the
/// old Castilian units after each family's own and the family of temperature differences.
void registerAll(ConversionRegistry &registry);
/// The process-wide registry, filled on first use and kept until the program ends.
const ConversionRegistry &registry();
} // namespace StandardUnits
