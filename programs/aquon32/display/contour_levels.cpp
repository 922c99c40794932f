/*
 * Builds, colours, loads and saves tables of contour levels. The two level builders make fresh
 * tables, and AssignColor then overwrites one colour column of a table. Two separate formats hold
 * a table: a packed binary file and a text file of numbers. Both store the number of levels less
 * one ahead of the records. Both readers decode into a fresh table and move it into the caller's
 * only after their checks pass, and both writers form the whole file in memory before Replace_File
 * stores it.
 */
#include "aquon32/display/contour_levels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "aquon32/core/binary_file.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"

namespace aq {

// Starts with an empty table, for which ContourLevelCount() gives -1; 0 means one level.
ContourState Contours;

namespace fs = std::filesystem;

// The last edges serve as the grid's width and height, so both must be measured from an origin of
// 0: edges 300 and 400 give 500.
float Grid_Diagonal(float x_edge_last, float y_edge_last) {
  return std::sqrt(x_edge_last * x_edge_last + y_edge_last * y_edge_last);
}

// A count of 0 still gives one level, and a negative count gives an empty table. First 10, step 5
// and count 2 give the levels 10, 15 and 20.
ContourLevels Even_Contour_Levels(float first, float step, int count, float diagonal) {
  ContourLevels table(static_cast<std::size_t>(count < 0 ? 0 : count + 1));
  float level = first;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0) level = level + step;
    ContourLevel& r = table[i];
    r.Level = level;
    r.Labeled = 1;
    r.LabelSpacing = diagonal / 10;
    r.LineColor = 0;
    r.LabelHeight = diagonal / 100;
  }
  return table;
}

// Ten steps span the range: 0 to 50 gives a step of 5. When min equals max the step is 0 and all
// eleven levels are the same; otherwise the last level may miss max by the rounding of the running
// sum.
ContourLevels Default_Contour_Levels(float min, float max, float diagonal) {
  const float step = (max - min) / 10;
  return Even_Contour_Levels(min, step, 10, diagonal);
}

// The first record gets the low colour and the last one the high colour, with count equal steps
// between them. From 255 (red) to 16711680 (blue) over three records, the middle one has red and
// blue at 127.5, rounded to 128, which gives 128 + 65536 * 128 = 8388736.
void AssignColor(ContourLevels& table, int target, const ColorSettings& colours) {
  if (target != 0 && target != 1) return;
  const int count = static_cast<int>(table.size()) - 1;
  // A single level has no step to take: n would be 0 and the channel steps would divide by it.
  if (count <= 0) return;
  const float low = static_cast<float>(target == 0 ? colours.MinContour : colours.MinFill);
  const float high = static_cast<float>(target == 0 ? colours.MaxContour : colours.MaxFill);
  struct Channels {
    float red, green, blue;
  };
  // Takes the channels off from the top: blue, then green, and red is what remains. A float holds
  // whole numbers up to 16777216 exactly, so no 24-bit colour loses a bit here. 8421504 splits
  // into 128, 128 and 128.
  auto split = [](float c) {
    Channels ch;
    ch.blue = std::floor(c / 65536.0f);
    ch.green = std::floor((c - 65536.0f * ch.blue) / 256.0f);
    ch.red = c - 65536.0f * ch.blue - 256.0f * ch.green;
    return ch;
  };
  const Channels lo = split(low), hi = split(high);
  const float n = static_cast<float>(count);
  const Channels step{(hi.red - lo.red) / n, (hi.green - lo.green) / n, (hi.blue - lo.blue) / n};
  // The running channels stay unrounded and only the stored colour is rounded, so the rounding of
  // one record does not carry into the next.
  Channels run = lo;
  for (ContourLevel& r : table) {
    const auto red = static_cast<std::int32_t>(round_half_even(run.red));
    const auto green = static_cast<std::int32_t>(round_half_even(run.green));
    const auto blue = static_cast<std::int32_t>(round_half_even(run.blue));
    const std::int32_t colour = red + 256 * green + 65536 * blue;
    (target == 0 ? r.LineColor : r.FillColor) = colour;
    run.red = run.red + step.red;
    run.green = run.green + step.green;
    run.blue = run.blue + step.blue;
  }
}

// The last four characters are cut off whatever they are: "site.mod" gives "site.ctr". A path of
// four characters or fewer leaves ".ctr" alone.
fs::path Contour_Level_File_Path(const fs::path& model_path) {
  std::string s = model_path.string();
  s = s.size() >= 4 ? s.substr(0, s.size() - 4) : std::string();
  return fs::path(s + ".ctr");
}

namespace {

// Takes the count as the file stores it, one less than the number of levels, which is why the
// message adds "+ 1".
std::string damaged(const fs::path& path, long long count) {
  return "The contour level file " + path.string() + " is damaged: it cannot hold " + std::to_string(count) +
         " + 1 contour levels.";
}

// Low byte first. The bytes are joined as unsigned values so that the top one can be shifted into
// the sign bit.
std::int32_t get_i32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                                   (std::uint32_t(p[3]) << 24));
}

// The fields lie packed in the file, the label height at byte 14 for example, so they are fetched
// one by one and the struct is not copied over them. The offsets must stay the same as in
// put_record. From a 30-byte record Reserved4 keeps its zeros.
void get_record(const std::uint8_t* p, ContourLevel& r, int record_bytes) {
  r.Level = get_f32(p);
  r.LineColor = get_i32(p + 4);
  r.FillColor = get_i32(p + 8);
  r.Labeled = get_i16(p + 12);
  r.LabelHeight = get_f32(p + 14);
  r.LabelSpacing = get_f32(p + 18);
  r.Reserved1 = get_i16(p + 22);
  std::memcpy(r.Reserved2.data(), p + 24, 4);
  r.Reserved3 = get_i16(p + 28);
  if (record_bytes >= kPathlineContourRecordBytes) std::memcpy(r.Reserved4.data(), p + 30, 4);
}

void put_i32(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// The mirror of get_record: a change of an offset here must be made there too. It writes at least
// 30 bytes whatever record_bytes says, and the last four only for the long record.
void put_record(std::uint8_t* p, const ContourLevel& r, int record_bytes) {
  put_f32(p, r.Level);
  put_i32(p + 4, r.LineColor);
  put_i32(p + 8, r.FillColor);
  put_i16(p + 12, r.Labeled);
  put_f32(p + 14, r.LabelHeight);
  put_f32(p + 18, r.LabelSpacing);
  put_i16(p + 22, r.Reserved1);
  std::memcpy(p + 24, r.Reserved2.data(), 4);
  put_i16(p + 28, r.Reserved3);
  if (record_bytes >= kPathlineContourRecordBytes) std::memcpy(p + 30, r.Reserved4.data(), 4);
}

}  // namespace

namespace {

// The caller must have made sure that bytes holds count * record_bytes bytes; nothing is checked
// here.
ContourLevels records_of(const std::vector<std::uint8_t>& bytes, std::size_t count, int record_bytes) {
  ContourLevels table(count);
  for (std::size_t i = 0; i < count; ++i) get_record(bytes.data() + i * record_bytes, table[i], record_bytes);
  return table;
}

// Records as the programs make them: a label flag of 0 or 1, label sizes
// that are 0 or ordinary positive numbers. Records read at the wrong size
// put colours, flags and parts of levels where sizes belong, and fail
// this. (The levels themselves, and sizes that are no finite number, are
// judged once the size is known.)
bool sound(const ContourLevels& table) {
  // Subnormal numbers fail because they are what small integers look like when read as a float:
  // the bits of any value from 1 to 8388607, such as a colour, leave the exponent at zero.
  const auto size_ok = [](float v) {
    return v == 0 || !std::isfinite(v) || (v > 0 && std::fpclassify(v) == FP_NORMAL);
  };
  return std::all_of(table.begin(), table.end(), [&](const ContourLevel& r) {
    return (r.Labeled == 0 || r.Labeled == 1) && size_ok(r.LabelHeight) && size_ok(r.LabelSpacing);
  });
}

}  // namespace

// Both record sizes are decoded from one buffer and compared by sound(), since the file does not
// say which size it holds. A missing file returns with ok false and no problem text, which lets
// the caller tell it from a refused one.
ContourFileResult Read_Contour_Level_File(const fs::path& path, ContourLevels& table) {
  ContourFileResult result;
  BinaryFile f;
  if (!f.open_read(path)) {
    if (f.error_number() != ENOENT) result.problem = "The contour level file " + path.string() + " cannot be read.";
    return result;
  }
  const std::int64_t size = f.size();
  std::uint8_t head[2] = {0, 0};
  if (size < 2 || f.read_at(0, head, 2) != 2) {
    result.problem = "The contour level file " + path.string() + " is damaged: it holds no level count.";
    return result;
  }
  const int count = get_i16(head);
  // The whole file length that count + 1 records need, with the two bytes of the count. A count of
  // 10 needs 332 bytes with short records and 376 with long ones.
  const auto needed = [count](int record_bytes) { return 2 + std::int64_t(count + 1) * record_bytes; };
  // The short size needs the fewer bytes, so a file that fails here cannot hold the records in the
  // long size either.
  if (count < 0 || needed(kContourRecordBytes) > size) {
    result.problem = damaged(path, count);
    return result;
  }
  const bool may_be_long = needed(kPathlineContourRecordBytes) <= size;
  // Room for the longer reading whenever the file has the bytes for it; the short reading then
  // uses only the front part. For a count of 10 that is 374 bytes, of which the short reading
  // takes 330.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>((may_be_long ? needed(kPathlineContourRecordBytes)
                                                                        : needed(kContourRecordBytes)) -
                                                           2));
  if (f.read_at(2, bytes.data(), bytes.size()) != static_cast<std::int64_t>(bytes.size())) {
    result.problem = "The contour level file " + path.string() + " cannot be read.";
    return result;
  }
  const auto levels = static_cast<std::size_t>(count + 1);
  ContourLevels fresh = records_of(bytes, levels, kContourRecordBytes);
  // The length alone does not tell the size: a file of 34-byte records may
  // have bytes behind it, and 30-byte records written in place over an
  // older, longer file by earlier versions kept its tail.
  if (may_be_long) {
    ContourLevels longer = records_of(bytes, levels, kPathlineContourRecordBytes);
    // When both readings are sound, or neither is, the short one stays. A table of one record
    // always stays short, because its first 30 bytes read the same in both sizes.
    if (sound(longer) && !sound(fresh)) fresh = std::move(longer);
  }
  // A label size that is no finite number would draw labels of no size or
  // of endless size, or place them nowhere.
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    // The search stops at the first bad value, and the message counts records from 1.
    const ContourLevel& r = fresh[i];
    const char* what = !std::isfinite(r.Level)          ? "the level"
                       : !std::isfinite(r.LabelHeight)  ? "the label height"
                       : !std::isfinite(r.LabelSpacing) ? "the label spacing"
                                                        : nullptr;
    if (what) {
      result.problem = "The contour level file " + path.string() + " is damaged: " + what + " of record " +
                       std::to_string(i + 1) + " is not a finite number.";
      return result;
    }
  }
  table = std::move(fresh);
  result.ok = true;
  return result;
}

std::string Write_Contour_Level_File(const fs::path& path, const ContourLevels& table, int record_bytes) {
  // The stored count is the table size less one and must fit 16 signed bits, so 32768 records,
  // count 32767, is the most.
  if (table.empty() || table.size() > 32768) return "The contour level table cannot be written.";
  std::vector<std::uint8_t> bytes(2 + table.size() * std::size_t(record_bytes), 0);
  put_i16(bytes.data(), static_cast<std::int16_t>(table.size() - 1));
  for (std::size_t i = 0; i < table.size(); ++i) put_record(bytes.data() + 2 + i * record_bytes, table[i], record_bytes);
  // Written whole beside the old file and put in its place: a save that
  // fails or is cut short keeps the table the file held, and no tail of a
  // longer older table stays behind the new one.
  if (!Replace_File(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())).empty())
    return "The contour level file " + path.string() + " cannot be written.";
  return {};
}

// The count line has five items and each level line nine; Read_Contour_File finds its values by
// these positions. The Reserved fields are not saved: zeros stand in their places.
std::string Contour_File_Text(const ContourLevels& table) {
  std::string text = std::string(kContourFileMagic) + "\r\n";
  auto line = [&text](const std::vector<std::string>& items) { text += print_zones(items) + "\r\n"; };
  const std::string zero = printed_integer(0);
  line({printed_integer(static_cast<std::int64_t>(table.size()) - 1), zero, zero, zero, zero});
  for (const ContourLevel& r : table) {
    line({signed_text(r.Level) + " ", printed_integer(r.LineColor), printed_integer(r.FillColor),
          printed_integer(r.Labeled), signed_text(r.LabelHeight) + " ", signed_text(r.LabelSpacing) + " ", zero,
          zero, zero});
  }
  return text;
}

std::string Write_Contour_File(const fs::path& path, const ContourLevels& table) {
  // Through a temporary file: a save that fails keeps the old file.
  if (!Replace_File(path, Contour_File_Text(table)).empty())
    return "The contour file " + path.string() + " cannot be written.";
  return {};
}

namespace {

// The numbers of the text after its first line, separated by blanks, commas
// or line ends; an item that is no number reads as 0.
std::vector<double> numbers_of(const std::string& rest) {
  std::vector<double> numbers;
  std::string item;
  auto flush = [&] {
    // Separators in a row count as one, so "1,,2" gives two numbers and not three.
    if (item.empty()) return;
    // An unreadable item still takes its place in the list, which keeps the numbers behind it in
    // their positions.
    numbers.push_back(leading_number(item).value_or(0.0));
    item.clear();
  };
  for (char c : rest) {
    if (c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t') flush();
    else item += c;
  }
  // The last item may end with the text, without a separator behind it.
  flush();
  return numbers;
}

// The carriage return must be trimmed too: the file is opened in binary mode, so getline leaves it
// at the end of the first line.
std::string trimmed_upper(std::string s) {
  const auto b = s.find_first_not_of(" \t\r");
  const auto e = s.find_last_not_of(" \t\r");
  s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A number that does not convert to the field's type becomes 0 and does not make the whole file
// fail.
template <class T>
T field(double v) {
  if constexpr (std::is_same_v<T, float>) return to_single(v).value_or(0.0f);
  else if constexpr (std::is_same_v<T, std::int16_t>) return to_int16(v).value_or(std::int16_t{0});
  else return to_int32(v).value_or(0);
}

}  // namespace

// The status starts as Unreadable, so the failed open sets only the message. An empty file gets
// past the open but fails the test of the first line.
ContourTextResult Read_Contour_File(const fs::path& path, ContourLevels& table) {
  ContourTextResult result;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.problem = "The contour file " + path.string() + " cannot be read.";
    return result;
  }
  std::string first;
  std::getline(in, first);
  if (trimmed_upper(first) != kContourFileMagic) {
    result.status = ContourFileStatus::NotContourData;
    result.problem = path.string() + " does not contain contour data!";
    return result;
  }
  std::stringstream rest;
  rest << in.rdbuf();
  const std::vector<double> numbers = numbers_of(rest.str());
  // A file without numbers gets -1 and so fails the range test below, which must come before the
  // count is cast to an unsigned type.
  const double count = numbers.empty() ? -1 : round_half_even(numbers[0]);
  // These must match the lines of Contour_File_Text. A count of 2 means three levels: 5 + 3 * 9 =
  // 32 numbers when complete, and at least 5 + 2 * 9 + 6 = 29.
  constexpr std::size_t kHeader = 5, kPerLevel = 9;
  // The last record's three unused zeros may be missing without harm.
  if (!(count >= 0 && count <= 32767) ||
      numbers.size() < kHeader + static_cast<std::size_t>(count) * kPerLevel + (kPerLevel - 3)) {
    result.status = ContourFileStatus::Damaged;
    result.problem = "The contour file " + path.string() + " is damaged: its level count does not fit its data.";
    return result;
  }
  const auto levels = static_cast<std::size_t>(count) + 1;
  ContourLevels fresh(levels);
  for (std::size_t i = 0; i < levels; ++i) {
    // Item k of record i: the level of the second record is number 5 + 9 = 14, counted from 0.
    // Only items 0 to 5 are used.
    auto at = [&](std::size_t k) {
      const std::size_t index = kHeader + i * kPerLevel + k;
      return index < numbers.size() ? numbers[index] : 0.0;
    };
    ContourLevel& r = fresh[i];
    r.Level = field<float>(at(0));
    r.LineColor = field<std::int32_t>(at(1));
    r.FillColor = field<std::int32_t>(at(2));
    r.Labeled = field<std::int16_t>(at(3));
    r.LabelHeight = field<float>(at(4));
    r.LabelSpacing = field<float>(at(5));
  }
  table = std::move(fresh);
  result.status = ContourFileStatus::Read;
  return result;
}

}  // namespace aq
