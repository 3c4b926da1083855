/*
 * Encodes both addresses, lets libxml2 resolve the link against the page, then encodes and checks
 * the result.
 */
#include "sites/FoundAddress.h"

#include <libxml/uri.h>
#include <libxml/xmlmemory.h>

#include "site/WebAddress.h"
#include "sites/Libxml.h"
#include "text/AddressEncoding.h"
#include "text/Blanks.h"

namespace quillmere {

std::string FoundAddress(std::string_view pageAddress, std::string_view found) {
  const std::string relative = EncodeAddressForFetch(Trim(found, HtmlBlanks));
  // As a URI reference, an empty link would mean the page itself; here it is no address.
  if (relative.empty()) return {};
  UseLibxmlQuietly();
  const std::string base = EncodeAddressForFetch(Trim(pageAddress, HtmlBlanks));
  xmlChar* resolved = xmlBuildURI(BAD_CAST relative.c_str(), BAD_CAST base.c_str());
  if (resolved == nullptr) return {};
  // libxml2 gives a host back unescaped ("//%E5%8A%9F/" as raw UTF-8).
  std::string address = EncodeAddressForFetch(reinterpret_cast<const char*>(resolved));
  xmlFree(resolved);
  // Tested after resolving, since "2.html" has no scheme until the page's address lends it one.
  if (!IsWebAddress(address)) return {};
  return address;
}

}  // namespace quillmere
