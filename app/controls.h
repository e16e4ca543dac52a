// The state of the main window's simple controls, kept by the workbench and rendered by a view.
#pragma once

#include <string>

namespace strlenbv {

enum class EditColour { Normal, InfoTip, Green, Yellow, Red };

struct EditBox {
  std::string text;
  EditColour colour = EditColour::InfoTip;
};

struct Button {
  std::string caption;
};

struct CheckBox {
  bool checked = false;
};

}  // namespace strlenbv
