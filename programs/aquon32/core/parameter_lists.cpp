/*
 * Converts the PEST and UCODE parameter lists between their structs and a fixed binary layout, and
 * loads and saves them as files. One set of field templates serves both directions: with a
 * FieldWriter they produce the bytes, with a FieldReader they fill the records, so the order of
 * calls in those templates is the file format. A model's own list falls back to defaults and
 * accepts a short file in part, while a list the user picks is read into a copy, checked, and only
 * then moved over the caller's list.
 */
#include "aquon32/core/parameter_lists.h"

#include "aquon32/core/number_forms.h"

#include <cmath>
#include <type_traits>

#include "aquon32/core/side_file_io.h"
#include "platform/events.h"

namespace aq {

PestParameters PestList;
UcodeParameters UcodeList;

namespace {

// Each record's fields in file order, for reading and writing alike.
template <class IO, class R>
void pest_parameter(IO& io, R& p) {
  io.text(p.description, kListTextLength);
  // A braced list needs one pointer type, so floats and 16-bit integers take separate loops;
  // moving a field within or between them changes the file layout.
  for (auto* v : {&p.PARTIED, &p.PARGP, &p.PARVAL1, &p.PARLBND, &p.PARUBND, &p.SCALE, &p.OFFSET})
    io(*v);
  for (auto* v : {&p.PARTRANS, &p.PARCHGLIM, &p.Active, &p.InUse}) io(*v);
}

template <class IO, class R>
void pest_group(IO& io, R& g) {
  io.text(g.name, kListTextLength);
  for (auto* v : {&g.GroupFlag, &g.Reserved, &g.INCTYP}) io(*v);
  // FORCEN is a 16-bit integer between floats, so these fields go one by one to keep their file
  // order.
  io(g.DERINC);
  io(g.DERINCLB);
  io(g.FORCEN);
  io(g.DERINCMUL);
  io(g.DERMTHD);
}

template <class IO, class R>
void prior(IO& io, R& p) {
  io.text(p.equation, kListTextLength);
  io(p.Active);
}

template <class IO, class R>
void pest_control(IO& io, R& c) {
  for (auto* v : {&c.RSTFLE, &c.NPAR, &c.NOBS, &c.NPARGP, &c.NPRIOR, &c.NTPLFLE, &c.NINSFLE,
                  &c.Reserved, &c.DPOINT})
    io(*v);
  for (auto* v : {&c.RLAMBDA1, &c.RLAMFAC, &c.PHIRATSUF, &c.PHIREDLAM, &c.NUMLAM, &c.RELPARMAX,
                  &c.FACPARMAX, &c.FACORIG, &c.PHIREDSWH, &c.NOPTMAX, &c.PHIREDSTP, &c.NPHISTP,
                  &c.NPHINORED, &c.RELPARSTP, &c.NRELPAR, &c.ICOV, &c.ICOR, &c.IEIG})
    io(*v);
}

template <class IO, class R>
void ucode_parameter(IO& io, R& p) {
  io.text(p.description, kListTextLength);
  for (auto* v : {&p.Start, &p.Minimum, &p.Maximum, &p.Perturbation}) io(*v);
  for (auto* v : {&p.LogTransform, &p.MarkerWidth, &p.Active, &p.InUse}) io(*v);
}

template <class IO, class R>
void ucode_control(IO& io, R& c) {
  io(c.PHASE);
  for (auto* v : {&c.Differencing, &c.TOL, &c.SOSR}) io(*v);
  io(c.NOPT);
  io(c.MAX_ITER);
  io(c.MAX_CHANGE);
  io.text(c.InverseCode, UcodeControlData::kInverseCodeLength);
  for (auto* v : {&c.SCALE_SENSITIVITIES, &c.PRINT_INTERMEDIATE, &c.GRAPH}) io(*v);
}

// Records 1..N of an array in file order.
template <class IO, class A, class F>
void records(IO& io, A& array, F fields) {
  for (std::size_t i = 1; i < array.size(); ++i) fields(io, array[i]);
}

template <class IO, class L>
void pest_list(IO& io, L& list) {
  records(io, list.Parameters, [](IO& f, auto& r) { pest_parameter(f, r); });
  records(io, list.Groups, [](IO& f, auto& r) { pest_group(f, r); });
  records(io, list.Priors, [](IO& f, auto& r) { prior(f, r); });
  pest_control(io, list.Control);
}

template <class IO, class L>
void ucode_list(IO& io, L& list) {
  records(io, list.Parameters, [](IO& f, auto& r) { ucode_parameter(f, r); });
  records(io, list.Priors, [](IO& f, auto& r) { prior(f, r); });
  ucode_control(io, list.Control);
}

// Records 1..N read while the bytes hold them in full; the rest keep what
// they held.
template <class A, class F>
void read_records(FieldReader& io, A& array, std::size_t bytes, F fields) {
  // The size is asked before each record, so a record cut off by the end of the data is not
  // started.
  for (std::size_t i = 1; i < array.size() && io.in.has(bytes); ++i) fields(io, array[i]);
}

// Reads a whole list, or, when the bytes end early, the records they hold in
// full (partial) and false.
template <class L, class Partial>
bool parse_list(std::string_view bytes, L& list, Partial partial) {
  // The full read goes into a copy, because ok() is asked only after the last field; list must not
  // hold a half-read record by then.
  L read = list;
  FieldReader whole{ByteReader(bytes)};
  if constexpr (std::is_same_v<L, PestParameters>) pest_list(whole, read);
  else ucode_list(whole, read);
  if (whole.in.ok()) {
    list = std::move(read);
    return true;
  }
  // Starts again at the first byte with a fresh reader and writes straight into list. The control
  // block is not among the partial steps, so it keeps what list held even when the bytes end
  // inside it.
  FieldReader part{ByteReader(bytes)};
  partial(part, list);
  return false;
}

std::string not_a_list(const std::filesystem::path& path, const char* program) {
  return "The file " + path.string() + " is not a complete " + program +
         " parameter list; the list was not changed.";
}

// A model list file: read over the defaults, or the defaults written anew.
template <class L, class Parse, class Bytes>
std::string load_model_list(L& list, const std::filesystem::path& path, const char* program,
                            Parse parse, Bytes bytes) {
  const platform::WaitCursor hourglass;
  // Set before the file is read, so that each return below leaves either the defaults or file
  // values laid over them.
  list = L{};
  std::string problem;
  const auto stored = Read_Side_File(path, problem);
  // Only a missing file is replaced by the defaults, never one that cannot be read.
  if (!problem.empty()) return problem + std::string(kUsingDefaults);
  // No contents and no problem text means the file is missing; the result is then the outcome of
  // writing the new file.
  if (!stored) return Replace_File(path, bytes(list));
  if (!parse(*stored, list))
    return "The " + std::string(program) + " parameter list " + path.string() +
           " is shorter than it should be: the entries it does not hold were set to their "
           "defaults.";
  return {};
}

template <class L, class Parse>
std::string load_user_list(L& list, const std::filesystem::path& path, const char* program,
                           Parse parse) {
  const auto stored = Read_Whole_Text(path);
  L read = list;
  // The order matters: stored is tested before it is dereferenced, and a short file is refused
  // before any parsing. A file longer than kFileBytes passes this size test, and only its leading
  // records are used.
  if (!stored || stored->size() < L::kFileBytes || !parse(*stored, read))
    return not_a_list(path, program);
  list = std::move(read);
  return {};
}

}  // namespace

std::string Pest_List_Bytes(const PestParameters& list) {
  FieldWriter w;
  // 150 * 156 + 150 * 142 + 20 * 122 + 90 control bytes = 47230, so the buffer need not grow while
  // the records are written.
  w.out.bytes().reserve(PestParameters::kFileBytes);
  pest_list(w, list);
  return w.out.bytes();
}

std::string Ucode_List_Bytes(const UcodeParameters& list) {
  FieldWriter w;
  w.out.bytes().reserve(UcodeParameters::kFileBytes);
  ucode_list(w, list);
  return w.out.bytes();
}

bool Parse_Pest_List(std::string_view bytes, PestParameters& list) {
  return parse_list(bytes, list, [](FieldReader& io, PestParameters& l) {
    // The sizes are the bytes of one record as the field templates lay it out: 120 of text + 7
    // floats of 4 + 4 integers of 2 = 156. They must change together with the templates and
    // kFileBytes. With 500 bytes, three parameters (468) are read, and the remaining 32 are too
    // few for another parameter, a group or a prior.
    read_records(io, l.Parameters, 156, [](FieldReader& f, auto& r) { pest_parameter(f, r); });
    read_records(io, l.Groups, 142, [](FieldReader& f, auto& r) { pest_group(f, r); });
    read_records(io, l.Priors, 122, [](FieldReader& f, auto& r) { prior(f, r); });
  });
}

bool Parse_Ucode_List(std::string_view bytes, UcodeParameters& list) {
  return parse_list(bytes, list, [](FieldReader& io, UcodeParameters& l) {
    read_records(io, l.Parameters, 144, [](FieldReader& f, auto& r) { ucode_parameter(f, r); });
    read_records(io, l.Priors, 122, [](FieldReader& f, auto& r) { prior(f, r); });
  });
}

std::string Load_Model_Pest_List(PestParameters& list, const std::filesystem::path& path) {
  return load_model_list(list, path, "PEST", Parse_Pest_List, Pest_List_Bytes);
}

std::string Load_Model_Ucode_List(UcodeParameters& list, const std::filesystem::path& path) {
  return load_model_list(list, path, "UCODE", Parse_Ucode_List, Ucode_List_Bytes);
}

std::string Load_Pest_List(PestParameters& list, const std::filesystem::path& path) {
  PestParameters read = list;
  const std::string problem = load_user_list(read, path, "PEST", Parse_Pest_List);
  if (!problem.empty()) return problem;
  // A parent number names a row of the table; one outside it would be used
  // as an index by the checks and the control file.
  for (std::size_t i = 1; i < read.Parameters.size(); ++i) {
    const float tied = read.Parameters[i].PARTIED;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // half-unit margins accept values that round to a valid row: 150.4 passes as 150, 150.5 does
    // not.
    if (!(tied > -0.5f && tied < PestParameters::kParameters + 0.5f))
      return "The file " + path.string() + " names parent parameter " + number_text(tied) +
             " for parameter " + std::to_string(i) +
             "; parent parameters are 0 to 150. The list was not changed.";
  }
  for (std::size_t i = 1; i < read.Parameters.size(); ++i)
    if (read.Parameters[i].PARGP == 0) read.Parameters[i].PARGP = 1;
  list = std::move(read);
  return {};
}

std::string Load_Ucode_List(UcodeParameters& list, const std::filesystem::path& path) {
  UcodeParameters read = list;
  if (std::string problem = load_user_list(read, path, "UCODE", Parse_Ucode_List); !problem.empty()) return problem;
  // A file of the right size is a list only when its flags and options hold
  // the values the list can take.
  auto flag = [](std::int16_t f) { return f == 0 || f == -1; };
  bool fits = true;
  for (std::size_t i = 1; i < read.Parameters.size(); ++i) {
    const UcodeParameterRecord& r = read.Parameters[i];
    fits = fits && flag(r.Active) && flag(r.LogTransform) && std::isfinite(r.Start) && std::isfinite(r.Minimum) &&
           std::isfinite(r.Maximum) && std::isfinite(r.Perturbation);
  }
  for (std::size_t i = 1; i < read.Priors.size(); ++i) fits = fits && flag(read.Priors[i].Active);
  const UcodeControlData& c = read.Control;
  // Differencing is a float compared with exact values, so NaN or 1.5 matches none of the three
  // and the file is refused.
  fits = fits && (c.Differencing == 0 || c.Differencing == 1 || c.Differencing == 2) && c.NOPT >= 0 && c.NOPT <= 1 &&
         c.SCALE_SENSITIVITIES >= 0 && c.SCALE_SENSITIVITIES <= 3 && c.PRINT_INTERMEDIATE >= 0 &&
         c.PRINT_INTERMEDIATE <= 1 && c.MAX_ITER >= 0 && std::isfinite(c.TOL) && std::isfinite(c.SOSR) &&
         std::isfinite(c.MAX_CHANGE);
  if (!fits) return not_a_list(path, "UCODE");
  list = std::move(read);
  return {};
}

std::string Save_Pest_List(const PestParameters& list, const std::filesystem::path& path) {
  return Replace_File(path, Pest_List_Bytes(list));
}

std::string Save_Ucode_List(const UcodeParameters& list, const std::filesystem::path& path) {
  return Replace_File(path, Ucode_List_Bytes(list));
}

}  // namespace aq
