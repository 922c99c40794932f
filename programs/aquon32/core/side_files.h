#pragma once
// The grid file and the side files of the open model, read and written for
// the model whose file path without ".aq5" is model_base. Each routine shows
// its failure in a message box (Report::Show) or leaves that to its caller
// (Report::Quiet); nothing of a damaged file is lost without a message.

#include <filesystem>
#include <string>

#include "aquon32/core/data_type_file.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_settings.h"

namespace aq {

// A side-file routine's message (empty: no problem) as a result, shown first
// when report is Show.
FileResult Side_File_Result(std::string message, Report report);

// Reads <model>.xy (nothing happens when it does not exist), computes the
// geometry, re-reads LEFT, TOP and ANGLE of [GRIDPOSITION] from the model
// file and writes <model>.grd. A grid file whose counts are not the model
// file's is refused, leaving widths and geometry as they were.
FileResult Read_Grid_File(const std::filesystem::path& model_base, ModelSettings& model,
                          GridGeometry& grid, Report report = Report::Show);

// Writes <model>.grd, the grid summary that the borehole utility of the
// estimation runs reads, from the grid as it is; the problem, or empty.
std::string Write_Grid_Summary_File(const std::filesystem::path& model_base, const ModelSettings& model,
                                    const GridGeometry& grid);

// Writes <model>.xy from the model's dimensions and the widths, then NX, NY
// and NZ of [DIMENSION] into the model file.
FileResult Write_Grid_File(const std::filesystem::path& model_base, const ModelSettings& model,
                           const GridGeometry& grid, Report report = Report::Show);

// Recomputes the geometry from the widths and the model's grid position.
void Compute_Grid_Coordinates(GridGeometry& grid, const GridPositionSettings& position);

// The side files a model reads when it is opened, in this order: the PEST
// and UCODE lists, the borehole file, the time file (NPER of the model record
// follows it), the layer options and the species file, into the program's
// records. Missing files give defaults (the lists and the borehole file are
// then written). The problems of all files are shown together.
FileResult Read_Model_Side_Files(const std::filesystem::path& model_base, ModelSettings& model,
                                 Report report = Report::Show);

}  // namespace aq
