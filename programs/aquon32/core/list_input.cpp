/*
 * Splits text into items on demand, with pos_ as the reading position shared by all the readers.
 * Each reader finds an item with seek_item, takes it, and lets skip_separator pass the blanks and
 * at most one comma after it. item_ remembers where the last item began, from which line() works
 * out a line number for messages.
 */
#include "aquon32/core/list_input.h"

#include "aquon32/core/number_forms.h"

#include <cstdint>
#include <type_traits>

namespace aq {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }
}  // namespace

bool ListInput::seek_item() {
  while (pos_ < text_.size() && (is_blank(text_[pos_]) || is_line_end(text_[pos_]))) ++pos_;
  if (pos_ < text_.size()) {
    item_ = pos_;
    return true;
  }
  // With nothing left, item_ goes back to the last character that is not blank, so line() does not
  // point at empty lines at the end. For "1 2" and a line end it stops on the 2.
  item_ = text_.size();
  while (item_ > 0 && (is_blank(text_[item_ - 1]) || is_line_end(text_[item_ - 1]))) --item_;
  if (item_ > 0) --item_;
  return false;
}

int ListInput::line() const {
  int n = 1;
  for (std::size_t i = 0; i < item_ && i < text_.size(); ++i)
    if (text_[i] == '\n') ++n;
  return n;
}

void ListInput::skip_separator() {
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  // One comma is passed at most: in "1,,2" the second comma stays, and the next call finds an
  // empty item before it.
  if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
}

bool ListInput::at_end() const {
  for (std::size_t i = pos_; i < text_.size(); ++i)
    if (!is_blank(text_[i]) && !is_line_end(text_[i])) return false;
  return true;
}

std::optional<double> ListInput::next_number() {
  if (!seek_item()) return std::nullopt;
  const std::size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != ',' && !is_blank(text_[pos_]) &&
         !is_line_end(text_[pos_]))
    ++pos_;
  item_end_ = pos_;
  const std::string_view item = text_.substr(start, pos_ - start);
  skip_separator();
  return leading_number(item);
}

std::optional<std::string> ListInput::next_text() {
  if (!seek_item()) return std::nullopt;
  std::string item;
  if (text_[pos_] == '"') {
    const std::size_t close = text_.find('"', pos_ + 1);
    // A quote that is never closed takes all the remaining text.
    const std::size_t end = close == std::string_view::npos ? text_.size() : close;
    item = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
    pos_ = close == std::string_view::npos ? end : close + 1;
  } else {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !is_line_end(text_[pos_])) ++pos_;
    std::string_view s = text_.substr(start, pos_ - start);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    item = std::string(s);
  }
  skip_separator();
  return item;
}

std::optional<std::string> ListInput::next_field_text() {
  std::size_t end = pos_;
  while (end < text_.size() && is_blank(text_[end])) ++end;
  // A blank field needs a line already begun and at least one blank before its end. skip_separator
  // may have passed those blanks already, hence the look at the character before end.
  const bool blank_field = end < text_.size() && is_line_end(text_[end]) && end > 0 &&
                           (end > pos_ || is_blank(text_[end - 1])) && pos_ > 0 &&
                           !is_line_end(text_[pos_ - 1]);
  if (!blank_field) return next_text();
  pos_ = end;
  if (text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return std::string();
}

void ListInput::skip_rest_of_line() {
  if (pos_ == 0 || pos_ > text_.size() || text_[pos_ - 1] == '\n') return;
  const std::size_t end = text_.find('\n', pos_);
  pos_ = end == std::string_view::npos ? text_.size() : end + 1;
}

template <typename T>
bool ListInput::next_into(T& target, bool& bad) {
  const auto v = next_number();
  if (!v) return false;
  std::optional<T> stored;
  if constexpr (std::is_same_v<T, float>) stored = to_single(*v);
  else if constexpr (std::is_same_v<T, std::int16_t>) stored = to_int16(*v);
  else stored = to_int32(*v);
  // The item is consumed even when it does not fit, so the caller can read on.
  if (stored) target = *stored;
  else bad = true;
  return true;
}

// The template's body is in this source file, so each type used elsewhere must be instantiated
// here.
template bool ListInput::next_into(std::int16_t&, bool&);
template bool ListInput::next_into(std::int32_t&, bool&);
template bool ListInput::next_into(float&, bool&);

}  // namespace aq
