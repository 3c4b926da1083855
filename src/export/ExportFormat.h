#pragma once
// The two kinds of file a book is written as, chosen at run time by the
// command line and the shelf window alike.
#include <filesystem>

#include "export/ExportedBook.h"

namespace quillmere {

enum class ExportFormat { Epub, Txt };

// ExportEpub or ExportTxt; throws ExportError as they do.
void ExportAs(ExportFormat format, const ExportedBook& book, const std::filesystem::path& file);

}  // namespace quillmere
