#pragma once
// libxml2 as the rules files use it: set up once for every thread, and never
// printing on standard error, whatever page or XPath it is given (its
// error handlers are kept per thread, so each thread silences its own).
namespace quillmere {

void UseLibxmlQuietly();

}  // namespace quillmere
