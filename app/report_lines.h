// The report panel (ReportRichEdit) as an ordered list of text lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace strlenbv {

class ReportLines {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int index) const { return lines_.at(static_cast<size_t>(index)); }
  const std::vector<std::string>& Lines() const { return lines_; }

  void Add(std::string line) {
    lines_.push_back(std::move(line));
    if (onAdded_) onAdded_(lines_.back());
  }
  void Exchange(int a, int b) {
    std::swap(lines_.at(static_cast<size_t>(a)), lines_.at(static_cast<size_t>(b)));
  }
  void Delete(int index) { lines_.erase(lines_.begin() + index); }
  void Clear() { lines_.clear(); }

  // Called with every added line (the terminal prints validation lines as they are made).
  void OnAdded(std::function<void(const std::string&)> onAdded) { onAdded_ = std::move(onAdded); }

 private:
  std::vector<std::string> lines_;
  std::function<void(const std::string&)> onAdded_;
};

}  // namespace strlenbv
