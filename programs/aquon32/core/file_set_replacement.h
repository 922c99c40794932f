#pragma once
// Files of a model replaced as one: every new file is written whole beside
// the file it replaces ("NAME.staged~"), and only when all of them are whole
// are they put in place, in the order they were staged (the model file
// last). A record beside the model names the files by their names in the
// model's folder; the next opening of the model reads it and finishes a
// replacement that the end of the program cut short once every new file was
// whole, or takes away the new files of one that had not got that far. So
// the model is the old one or the new one, never part of each, and a copy
// of the folder, or the folder moved, is finished where it is opened.
#include <filesystem>
#include <string>
#include <vector>

#include "aquon32/core/binary_file.h"

namespace aq {

// The records of a replacement of the model with this base: the list of the
// files staged so far, and the list written whole when every new file is.
std::filesystem::path Staging_Record_Path(const std::filesystem::path& model_base);
std::filesystem::path Commit_Record_Path(const std::filesystem::path& model_base);

class FileSetReplacement {
 public:
  // what: the operation, for the message of the next opening ("grid
  // refinement").
  FileSetReplacement(const std::filesystem::path& model_base, std::string what);
  // Without a commit every new file and the record go; after a commit that
  // could not put every file in place the rest stays for the next opening.
  ~FileSetReplacement();
  FileSetReplacement(const FileSetReplacement&) = delete;
  FileSetReplacement& operator=(const FileSetReplacement&) = delete;

  // The file to write the new content of target, a file of the model's
  // folder, into: beside the file the name stands for (a side file's name in
  // another letter case, a link's target, so a link stays a link). Empty,
  // with problem set, when the record could not be written.
  std::filesystem::path stage(const std::filesystem::path& target, std::string& problem);
  // The files that stage() has given out, in their order.
  const std::vector<std::filesystem::path>& targets() const { return targets_; }

  // Puts every new file in place. Empty, or why not: a failure before the
  // record of the whole set is written leaves every old file, and one after
  // it (a file that could not be put in place) leaves the rest to the next
  // opening of the model.
  std::string commit();
  // Whether the record of the whole set was written: the new files are the
  // model from then on, also when commit() could not put all in place.
  bool committed() const { return committed_; }

 private:
  std::filesystem::path base_;
  std::string what_;
  std::vector<std::string> names_;  // the targets' names in the model's folder
  BinaryFile record_;
  std::string problem_;
  std::vector<std::filesystem::path> targets_;
  bool committed_ = false;
};

// What the opening of a model made of a replacement that was cut short.
struct InterruptedReplacement {
  // Empty when there was nothing to do; otherwise the sentence for the user.
  std::string message;
  // False when the model's files are not all of one model (a replacement
  // that could not be finished where the model lies): it is not to be
  // opened, and the message says why and what to do.
  bool openable = true;
};

// At the opening of the model: finishes or takes back a replacement that
// the end of the program cut short, acting only on the files of the model's
// own folder. Nothing while the program that replaces them still runs (its
// record is locked).
InterruptedReplacement Finish_Interrupted_Replacement(const std::filesystem::path& model_base);

// Whether the files of the model are being replaced: not at all, by a
// program that still runs, or by one that ended before it was done (the
// next opening in the main program finishes it).
enum class ReplacementState { None, GoingOn, Interrupted };
ReplacementState Replacement_State(const std::filesystem::path& model_base);

// When a new model takes the name: the new files and the records of a
// replacement that the end of the program cut short go unused, so that
// nothing of the old model comes back at the next opening.
void Discard_Interrupted_Replacement(const std::filesystem::path& model_base);

}  // namespace aq
