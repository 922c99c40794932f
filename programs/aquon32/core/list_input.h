#pragma once
// List input of the text side files: values separated by blanks, commas or
// line ends, so the exact spacing of the writer does not matter.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace aq {

class ListInput {
 public:
  explicit ListInput(std::string_view text) : text_(text) {}

  // The next item read as a number by the leading-number rule (an empty
  // item between two commas reads 0). Empty when no item is left or the
  // number lies beyond the double range.
  std::optional<double> next_number();

  // The next item as text: a quoted item up to its closing quote, otherwise
  // up to the next comma or line end, blanks around it removed. Empty when
  // no item is left.
  std::optional<std::string> next_text();

  // The next item as text in a file of fixed-length text fields: as
  // next_text, except that when the previous item of the line is followed
  // by nothing but blanks up to the line end, that is an all-blank field,
  // read as an empty item (its line end passed), not as the next line.
  std::optional<std::string> next_field_text();

  // Passes what is left of the current line and its line end (nothing when
  // the line end was passed already).
  void skip_rest_of_line();

  // The next item stored into a setting of type T (std::int16_t,
  // std::int32_t or float) by the store rules: integers rounded with halves
  // to even. False when no item is left; a number that does not fit the
  // setting leaves target as it was and sets bad.
  template <typename T>
  bool next_into(T& target, bool& bad);

  // True when only blanks and line ends are left.
  bool at_end() const;

  // The text of the item that next_number or next_into read last.
  std::string_view last_item() const {
    return item_end_ > item_ ? text_.substr(item_, item_end_ - item_) : std::string_view();
  }

  // The line (from 1) of the item read last, or, when reading ran out of
  // items, the last line that holds anything: where a reader that stops
  // tells the user to look.
  int line() const;

 private:
  // Skips to the start of the next item; false when none is left.
  bool seek_item();
  // Moves past the separator that ends an item.
  void skip_separator();

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t item_ = 0;  // where the item read last begins
  std::size_t item_end_ = 0;  // and where the number item read last ends
};

}  // namespace aq
