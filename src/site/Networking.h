#pragma once
// libcurl's process-wide set-up, done once for the whole run by whoever
// needs the network first: the windows' start, a command-line mode, or the
// first PageFetcher of a test or tool that has no start of its own.
namespace quillmere {

// True when libcurl is ready; the first call's answer is kept. Any thread.
bool StartNetworking();

}  // namespace quillmere
