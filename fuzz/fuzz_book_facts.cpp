// in.txt as any bytes: four fields come back, and a row written out reads
// back as written when its fields hold no terminator.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "userfiles/HandOff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const quillmere::BookFacts facts = quillmere::SplitBookFacts(content);
  if (facts.title.size() + facts.latestChapter.size() + facts.author.size() + facts.updateTime.size() > size) std::abort();
  if (content.find('*') == std::string_view::npos) {
    const std::string field(content);
    const quillmere::CatalogueRow row{field, field, field, field, ""};
    const quillmere::BookFacts back = quillmere::SplitBookFacts(quillmere::FormatBookFacts(row));
    if (!(back == quillmere::BookFacts{field, field, field, field})) std::abort();
  }
  return 0;
}
