#include "export/ExportFormat.h"

#include "export/EpubExport.h"
#include "export/TxtExport.h"

namespace quillmere {

void ExportAs(ExportFormat format, const ExportedBook& book, const std::filesystem::path& file) {
  if (format == ExportFormat::Epub)
    ExportEpub(book, file);
  else
    ExportTxt(book, file);
}

}  // namespace quillmere
