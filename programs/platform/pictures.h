#pragma once
// Pictures that the programs export as files.
#include <filesystem>

class QImage;

namespace platform {

// Writes image as a Windows bitmap file through write_whole_file: a picture
// that cannot be written whole leaves an existing file as it was and no part
// of the new one. 0 on success, else the errno of the failure.
int save_bitmap_file(const QImage& image, const std::filesystem::path& file);

}  // namespace platform
