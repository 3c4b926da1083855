#pragma once
// The ZIP container of an EPUB, made in memory so that it reaches the disk
// only whole.
#include <ctime>
#include <string>
#include <vector>

#include "export/EpubContents.h"

namespace quillmere {

// The entries in their order, the first stored uncompressed (the "mimetype"
// entry, which lets a program tell an EPUB by its first bytes) and the others
// deflated, every one dated modified. Throws ExportError.
std::string EpubContainer(const std::vector<EpubEntry>& entries, std::time_t modified);

}  // namespace quillmere
