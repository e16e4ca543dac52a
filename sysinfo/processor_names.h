// Names of processors that have no brand string.
#pragma once

#include <string>

namespace strlenbv {

// The name for (vendor string, family, model), with family and model as the signature text shows
// them (extended parts included); empty when the table has no row.
std::string LookUpProcessorName(const std::string& vendor, unsigned family, unsigned model);

}  // namespace strlenbv
