#include "export/EpubArchive.h"

#include <zip.h>

#include <memory>

namespace quillmere {
namespace {

[[noreturn]] void CannotMake(const std::string& why) { throw ExportError("无法生成 EPUB 文件：" + why); }

struct ZipErrorText {
  zip_error_t error;
  ZipErrorText() { zip_error_init(&error); }
  ~ZipErrorText() { zip_error_fini(&error); }
  std::string Text() { return zip_error_strerror(&error); }
};

struct SourceRelease {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceRelease>;

struct ArchiveDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

// The archive's bytes, read back from the memory source it was written to.
std::string ContentOf(zip_source_t* memory) {
  if (zip_source_open(memory) != 0) CannotMake(zip_error_strerror(zip_source_error(memory)));
  std::string bytes;
  char buffer[65536];
  zip_int64_t count;
  while ((count = zip_source_read(memory, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(count));
  const bool failed = count < 0;
  zip_source_close(memory);
  if (failed) CannotMake(zip_error_strerror(zip_source_error(memory)));
  return bytes;
}

}  // namespace

std::string EpubContainer(const std::vector<EpubEntry>& entries, std::time_t modified) {
  ZipErrorText opening;
  Source memory(zip_source_buffer_create(nullptr, 0, 0, &opening.error));
  if (!memory) CannotMake(opening.Text());
  Archive archive(zip_open_from_source(memory.get(), ZIP_CREATE | ZIP_TRUNCATE, &opening.error));
  if (!archive) CannotMake(opening.Text());
  // The archive takes the source over; one more reference keeps it (and what
  // is written into it) after the archive is closed.
  zip_source_keep(memory.get());

  for (std::size_t i = 0; i < entries.size(); ++i) {
    const EpubEntry& entry = entries[i];
    // The entries' texts live until the archive is closed, so they are lent,
    // not copied.
    zip_source_t* content = zip_source_buffer(archive.get(), entry.content.data(), entry.content.size(), 0);
    if (content == nullptr) CannotMake(zip_strerror(archive.get()));
    const zip_int64_t index = zip_file_add(archive.get(), entry.name.c_str(), content, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(content);
      CannotMake(zip_strerror(archive.get()));
    }
    const zip_uint64_t added = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive.get(), added, i == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_mtime(archive.get(), added, modified, 0) != 0)
      CannotMake(zip_strerror(archive.get()));
  }
  if (zip_close(archive.get()) != 0) CannotMake(zip_strerror(archive.get()));
  archive.release();
  return ContentOf(memory.get());
}

}  // namespace quillmere
