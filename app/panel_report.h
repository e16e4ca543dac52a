// The report panel as one HTML page with its charts: the second file type of Save.
#pragma once

#include <string>
#include <vector>

#include "app/machine_texts.h"

namespace strlenbv {

// The panel's benchmark and validation lines under the build and machine of `texts`.
std::string PanelHtmlReport(const std::vector<std::string>& lines, const MachineTexts& texts);

}  // namespace strlenbv
