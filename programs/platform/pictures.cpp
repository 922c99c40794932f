/*
 * Encodes the picture completely in memory before the file writer gets the bytes, so a failed
 * encoding returns EINVAL without reaching the disk.
 */
#include "platform/pictures.h"

#include <QBuffer>
#include <QImage>

#include <cerrno>
#include <string_view>

#include "platform/files.h"

namespace platform {

int save_bitmap_file(const QImage& image, const std::filesystem::path& file) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "BMP")) return EINVAL;
  return write_whole_file(file, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

}  // namespace platform
