/*
 * Runs a batch file and then decides whether the run worked, by looking at the files it left
 * behind as well as at the programs' exit statuses. Run_And_Judge notes the start time, runs the
 * batch file, gathers the sentences from Run_Failures and prints them through Run_Verdict_Text to
 * the same descriptor the batch file wrote to. The helpers above them test a file's age and size
 * and search the end of a listing. The last two functions turn a RunCheck into command-line
 * options and back, so a change to one needs the same change in the other.
 */
#include "aqrun/run_verdict.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <fstream>

namespace fs = std::filesystem;

namespace platform {
namespace {

// How much of the end of a listing is searched for its normal end: the
// engines print it last, and a listing may run to many megabytes.
constexpr std::streamoff kListingTail = 1024 * 1024;

// Not empty, and changed since the run started.
bool written(const fs::path& file, fs::file_time_type started) {
  std::error_code ec;
  // A failed file_size returns a huge number rather than 0, so ec is tested as well. A missing
  // file, a folder or an error counts as not written.
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) == 0 || ec) return false;
  const fs::file_time_type changed = fs::last_write_time(file, ec);
  return !ec && changed >= started;
}

// The start of a run as file times show it: file systems that keep whole
// seconds only put a file written just after the start before it.
fs::file_time_type start_of_run() {
  // With a run started at 10.7 s and a file stamped 10 because its file system drops fractions,
  // the floor gives 10 and the file counts as new.
  return std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now());
}

// Opening at the end makes tellg return the size, or -1 when the file cannot be opened, which
// gives an empty text. A listing of 3 MiB is read from offset 2 MiB on.
std::string tail_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  const std::streamoff start = size > kListingTail ? size - kListingTail : 0;
  in.seekg(start);
  std::string text(static_cast<std::size_t>(size - start), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

// A number of MODFLOW's listing as its I3 format prints it: the digits,
// or "***" for a number of more than three digits.
bool printed_number_is(std::string_view field, int n) {
  if (field.empty()) return false;
  // Asterisks hide the number, so they match whatever n is too wide for three digits: "***" fits
  // 1200 but not 120.
  if (field.find_first_not_of('*') == std::string_view::npos) return n > 999;
  // At most nine digits reach std::stoi, so it can neither overflow nor throw.
  if (field.find_first_not_of("0123456789") != std::string_view::npos || field.size() > 9) return false;
  return std::stoi(std::string(field)) == n;
}

// Whether the listing shows MODFLOW's volumetric budget of a time step:
// "VOLUMETRIC BUDGET FOR ENTIRE MODEL AT END OF TIME STEP  5 IN STRESS
// PERIOD  2" (MODFLOW-96; later versions write ", STRESS PERIOD").
bool shows_budget(std::string_view listing, const RunCheck::TimeStep& at) {
  static constexpr std::string_view kBudget = "VOLUMETRIC BUDGET FOR ENTIRE MODEL AT END OF TIME STEP";
  // Returns the first position at or after i whose character is not in chars. It never passes the
  // end of the listing, which keeps the substr calls below in range.
  const auto skip = [&](std::size_t i, std::string_view chars) {
    while (i < listing.size() && chars.find(listing[i]) != std::string_view::npos) ++i;
    return i;
  };
  // Skips leading spaces, returns the number's text and moves i behind it. The text is empty when
  // no digit or asterisk follows.
  const auto field = [&](std::size_t& i) {
    const std::size_t from = skip(i, " ");
    i = skip(from, "0123456789*");
    return listing.substr(from, i - from);
  };
  // A listing holds many budgets, so one with other numbers or another wording only moves the
  // search on. For " 5 IN STRESS PERIOD  2" step becomes "5", "IN " is passed over and period
  // becomes "2"; for " 5, STRESS PERIOD  2" the comma is skipped instead.
  for (std::size_t found = listing.find(kBudget); found != std::string_view::npos;
       found = listing.find(kBudget, found + 1)) {
    std::size_t i = found + kBudget.size();
    const std::string_view step = field(i);
    i = skip(i, " ,");
    if (listing.substr(i, 3) == "IN ") i += 3;
    static constexpr std::string_view kPeriod = "STRESS PERIOD";
    if (listing.substr(i, kPeriod.size()) != kPeriod) continue;
    i += kPeriod.size();
    const std::string_view period = field(i);
    if (printed_number_is(step, at.step) && printed_number_is(period, at.period)) return true;
  }
  return false;
}

// A write to a pipe may take only part of the text, so the rest is sent again from done. An error
// ends the output without a message.
void write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::vector<std::string> Run_Failures(const RunCheck& check, const fs::path& folder, fs::file_time_type started,
                                      const std::vector<std::string>& programFailures) {
  std::vector<std::string> failures = programFailures;
  if (!check.listing.empty()) {
    const fs::path listing = Find_File_No_Case(folder / check.listing);
    // A missing or stale listing gives this one failure only; its text would speak of an earlier
    // run.
    if (!written(listing, started)) {
      failures.push_back("The run did not write its listing " + check.listing + ".");
    } else {
      // All the text tests below see only this tail, so a stop text or budget further up in a long
      // listing is not found.
      const std::string tail = tail_of(listing);
      if (!check.normal_end.empty() && tail.find(check.normal_end) == std::string::npos)
        failures.push_back("The listing " + check.listing + " does not show the normal end of the run (\"" +
                           check.normal_end + "\").");
      for (const std::string& text : check.stop_texts)
        if (tail.find(text) != std::string::npos)
          failures.push_back("The listing " + check.listing + " says \"" + text + "\".");
      const RunCheck::TimeStep& last = check.last_budget;
      // A period of 0 means that no last budget is asked for.
      if (last.period > 0 && !shows_budget(tail, last))
        failures.push_back("The listing " + check.listing + " shows no budget for time step " +
                           std::to_string(last.step) + " of stress period " + std::to_string(last.period) +
                           ", the last of the run: the program stopped before the end.");
      // Such an output is required only if the listing claims it was written; the outputs in the
      // next loop are required in every run.
      for (const auto& [output, says] : check.listed_outputs)
        if (tail.find(says) != std::string::npos && !written(Find_File_No_Case(folder / output), started))
          failures.push_back("The listing " + check.listing + " says that " + output +
                             " was written, but the run left it empty or did not write it.");
    }
  }
  for (const std::string& output : check.outputs)
    if (!written(Find_File_No_Case(folder / output), started))
      failures.push_back("The run did not write " + output + ".");
  return failures;
}

std::string Run_Verdict_Text(const RunCheck& check, const fs::path& folder,
                             fs::file_time_type started, const std::vector<std::string>& failures) {
  if (failures.empty()) return {};
  std::string text = "\n*** The " + check.run + " run failed. ***\n";
  for (const std::string& f : failures) text += "- " + f + "\n";
  // The reader is sent to the listing only when this run wrote it. Otherwise only the console
  // messages can help.
  const fs::path listing = check.listing.empty() ? fs::path() : Find_File_No_Case(folder / check.listing);
  if (!listing.empty() && written(listing, started))
    text += "See the listing " + listing.string() + " and the messages above for the details.\n";
  else
    text += "See the messages of the program above for the details.\n";
  return text;
}

JudgedRun Run_And_Judge(const fs::path& batchFile, const BatchRunOptions& options, const RunCheck& check) {
  std::vector<std::string> program_failures;
  JudgedRun run;
  // Must be taken before the batch file starts, or files written early in the run would look old.
  const fs::file_time_type started = start_of_run();
  run.status = Run_Batch_File(batchFile, options, &program_failures);
  if (check.run.empty()) return run;
  const std::vector<std::string> failures = Run_Failures(check, options.folder, started, program_failures);
  if (failures.empty()) return run;
  run.failed = true;
  // A status other than 0 is kept: 3 stays 3, while the 0 of a successful last line becomes 1, so
  // that the caller sees the failure.
  if (run.status == 0) run.status = 1;
  write_all(options.out_fd, Run_Verdict_Text(check, options.folder, started, failures));
  return run;
}

// Empty values are left out, since reading starts from an empty check and gives the same result. A
// last budget of period 2, step 5 becomes "--last-budget" "2:5".
std::vector<std::string> Run_Check_Arguments(const RunCheck& check) {
  std::vector<std::string> args;
  auto add = [&args](const char* option, const std::string& value) {
    if (value.empty()) return;
    args.push_back(option);
    args.push_back(value);
  };
  add("--run", check.run);
  add("--listing", check.listing);
  add("--normal-end", check.normal_end);
  for (const std::string& output : check.outputs) add("--output", output);
  for (const std::string& text : check.stop_texts) add("--stop-text", text);
  if (check.last_budget.period > 0)
    add("--last-budget", std::to_string(check.last_budget.period) + ":" + std::to_string(check.last_budget.step));
  // The file's name holds no "=", which the listing's text may.
  for (const auto& [output, says] : check.listed_outputs) add("--listed-output", output + "=" + says);
  return args;
}

// Each option needs a value, so an option in last place is refused. On success i rests on the
// value, and the caller's own ++i moves to the next argument; on false the caller takes argv[i]
// for the batch file.
bool Read_Run_Check_Argument(int argc, char** argv, int& i, RunCheck& check) {
  if (i + 1 >= argc) return false;
  const char* option = argv[i];
  const std::string value = argv[i + 1];
  if (std::strcmp(option, "--run") == 0) check.run = value;
  else if (std::strcmp(option, "--listing") == 0) check.listing = value;
  else if (std::strcmp(option, "--normal-end") == 0) check.normal_end = value;
  else if (std::strcmp(option, "--output") == 0) check.outputs.push_back(value);
  else if (std::strcmp(option, "--stop-text") == 0) check.stop_texts.push_back(value);
  else if (std::strcmp(option, "--last-budget") == 0) {
    int period = 0, step = 0;
    if (std::sscanf(value.c_str(), "%d:%d", &period, &step) != 2) return false;
    check.last_budget = {period, step};
  } else if (std::strcmp(option, "--listed-output") == 0) {
    // The first "=" splits the value: "a.dat=x=y" gives the file "a.dat" and the text "x=y".
    const std::size_t eq = value.find('=');
    if (eq == std::string::npos) return false;
    check.listed_outputs.emplace_back(value.substr(0, eq), value.substr(eq + 1));
  } else return false;
  ++i;
  return true;
}

}  // namespace platform
