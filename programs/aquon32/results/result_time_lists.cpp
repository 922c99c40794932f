/*
 * Lists the distinct times stored in a concentration or mass file. Both public functions supply
 * their kind and message texts to list_times, which opens and indexes the file through ResultFile
 * and then collects times from the record headers without reading cell data. show_messages decides
 * both whether a failure is reported and how an unrecognised layout is treated.
 */
#include "aquon32/results/result_time_lists.h"

#include <string>

namespace aq {

namespace {

struct ListingTexts {
  std::string missing;
  std::string unsupported;
  std::string dimensions;
};

TimeListing list_times(ResultKind kind, const std::filesystem::path& path, int ncol, int nrow,
                       int nlay, bool show_messages, const ListingTexts& texts) {
  TimeListing listing;
  // Returns the listing as it stands, so times gathered before the failure are kept.
  auto fail = [&](const std::string& text, bool exclamation) {
    if (show_messages) {
      listing.message = ResultMessage{text, exclamation};
      Show_Result_Message(*listing.message);
    }
    return listing;
  };
  ResultFile file;
  // A caller that wants no messages gets an unrecognised layout read as unframed, so the
  // Unsupported case arises only when messages are shown.
  switch (file.open(path, kind, ncol, nrow, nlay, !show_messages)) {
    case ResultFile::OpenStatus::Missing: return fail(texts.missing, true);
    case ResultFile::OpenStatus::Unsupported: return fail(texts.unsupported, false);
    case ResultFile::OpenStatus::Opened: break;
  }
  for (const ResultRecord& record : file.records()) {
    if (!record.dimensions_match) return fail(texts.dimensions, true);
    // Records of one time follow each other, so comparing with the last listed time is enough: 10,
    // 10, 10, 20, 20 adds 10 and 20.
    if (record.header.TIME != listing.times.back()) {
      if (listing.count >= RESULT_TIME_LIST_CAPACITY) break;
      listing.times.push_back(record.header.TIME);
      ++listing.count;
    }
  }
  return listing;
}

}  // namespace

TimeListing List_Concentration_Times(const std::filesystem::path& path, int NCOL, int NROW,
                                     int /*NLAY*/, bool show_messages) {
  const std::string p = path.string();
  // The layer count can be 0, since a concentration record holds one layer and its size and
  // dimension check do not use it. Mass records hold all layers and need the real count.
  return list_times(ResultKind::Concentration, path, NCOL, NROW, 0, show_messages,
                    {"Could not find the concentration file " + p,
                     "The concentration file " + p + " is saved in an unsupported binary format.",
                     "Model dimensions specified in the concentration file mismatch"});
}

TimeListing List_Mass_Times(const std::filesystem::path& path, int NCOL, int NROW, int NLAY,
                            bool show_messages) {
  const std::string p = path.string();
  return list_times(ResultKind::Mass, path, NCOL, NROW, NLAY, show_messages,
                    {Mass_File_Missing_Text(p, false),
                     "The cell-by-cell mass file " + p + " is saved in an unsupported binary format.",
                     "Model dimensions specified in the mass file mismatch"});
}

}  // namespace aq
