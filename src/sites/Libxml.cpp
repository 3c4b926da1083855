/*
 * Initialises libxml2's parser once for the process and, on a thread's first call, installs
 * handlers that discard messages; the thread-local flag makes that thread's later calls return at
 * once.
 */
#include "sites/Libxml.h"

#include <mutex>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace quillmere {
namespace {

void IgnoreGenericError(void*, const char*, ...) {}
void IgnoreStructuredError(void*, xmlErrorPtr) {}

}  // namespace

void UseLibxmlQuietly() {
  static std::once_flag initialised;
  std::call_once(initialised, [] { xmlInitParser(); });
  thread_local bool silenced = false;
  if (silenced) return;
  xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
  xmlSetStructuredErrorFunc(nullptr, IgnoreStructuredError);
  silenced = true;
}

}  // namespace quillmere
