#include "aqrun/run_verdict.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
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
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) == 0 || ec) return false;
  const fs::file_time_type changed = fs::last_write_time(file, ec);
  return !ec && changed >= started;
}

// The start of a run as file times show it: file systems that keep whole
// seconds only put a file written just after the start before it.
fs::file_time_type start_of_run() {
  return std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now());
}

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
    if (!written(listing, started))
      failures.push_back("The run did not write its listing " + check.listing + ".");
    else if (!check.normal_end.empty() && tail_of(listing).find(check.normal_end) == std::string::npos)
      failures.push_back("The listing " + check.listing + " does not show the normal end of the run (\"" +
                         check.normal_end + "\").");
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
  const fs::file_time_type started = start_of_run();
  run.status = Run_Batch_File(batchFile, options, &program_failures);
  if (check.run.empty()) return run;
  const std::vector<std::string> failures = Run_Failures(check, options.folder, started, program_failures);
  if (failures.empty()) return run;
  run.failed = true;
  if (run.status == 0) run.status = 1;
  write_all(options.out_fd, Run_Verdict_Text(check, options.folder, started, failures));
  return run;
}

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
  return args;
}

bool Read_Run_Check_Argument(int argc, char** argv, int& i, RunCheck& check) {
  if (i + 1 >= argc) return false;
  const char* option = argv[i];
  const std::string value = argv[i + 1];
  if (std::strcmp(option, "--run") == 0) check.run = value;
  else if (std::strcmp(option, "--listing") == 0) check.listing = value;
  else if (std::strcmp(option, "--normal-end") == 0) check.normal_end = value;
  else if (std::strcmp(option, "--output") == 0) check.outputs.push_back(value);
  else return false;
  ++i;
  return true;
}

}  // namespace platform
