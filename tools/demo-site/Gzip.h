#pragma once
// Compressed transfer for the demo site's program. httplib would compress by
// itself, but given "br" it picks brotli at its slowest setting (seconds for
// one big chapter index), so the program compresses with gzip itself.
#include <string>
#include <string_view>

namespace quillmere::demo {

// Whether an Accept-Encoding header value accepts gzip (a "gzip;q=0" refuses).
bool AcceptsGzip(std::string_view acceptEncoding);

// The body as a gzip stream (RFC 1952).
std::string Gzip(std::string_view body);

}  // namespace quillmere::demo
