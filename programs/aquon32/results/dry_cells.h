#pragma once
// The head a flow run gives cells that fall dry (HDRY). A calibration run
// writes its flow files with 1E+30 as HDRY, so that the borehole utility
// tells dry cells from heads whatever the model's own HDRY; a MODFLOW run
// writes the model's own. MODFLOW takes HDRY from the first record of the
// BCF file "bcf.dat" it reads, so every file that must agree with the heads
// of a run (the borehole utility's answers, the MODPATH main files) and
// every reader of those heads (the graphs, the scatter diagram) takes the
// dry value from here, never from the model's settings alone.
#include <filesystem>
#include <optional>
#include <string>

namespace aq {

// The HDRY of every calibration run's flow files.
inline constexpr float kCalibrationHDRY = 1E+30f;

// The HDRY that "bcf.dat" in the folder gives: the third item of its first
// record, by list input or in fields of ten characters. None when the file
// is missing or its first record holds no HDRY (the BCF1 form, which
// MODFLOW reads without one).
std::optional<float> Flow_File_HDRY(const std::filesystem::path& folder);

// HDRY as the flow files write it and read it back, for comparing with
// what a file holds.
float Written_HDRY(float hdry);

// True when "bcf.dat" in the folder gives another HDRY than a run of dry
// value hdry writes: the file is not that run's, however current its
// package data are.
bool Flow_File_HDRY_Differs(const std::filesystem::path& folder, float hdry);

// The HDRY of the run that wrote the flow results in the folder ("heads.dat",
// "ddown.dat", "interbed.dat"). Results written after "bcf.dat" come from a
// run that read it: its HDRY. Results older than "bcf.dat" (its flow files
// written again, the run not yet made: "Generate input files only") keep
// the dry value that Keep_Results_HDRY noted for them. model_hdry when
// neither gives one.
float Run_HDRY(const std::filesystem::path& folder, float model_hdry);

// To be called before "bcf.dat" in the folder is written again with the
// HDRY hdry: when the results there have another dry value, it is noted
// for them; otherwise the note goes. The problem, or empty.
std::string Keep_Results_HDRY(const std::filesystem::path& folder, float hdry);

}  // namespace aq
