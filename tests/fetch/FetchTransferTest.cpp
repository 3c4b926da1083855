// Bodies a fixed page cannot give: streamed without a length, declared
// longer than the cap, or sent compressed.
#include <gmock/gmock.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>

#include "FetchFixture.h"
#include "support/ServerThread.h"

namespace quillmere::test {
namespace {

using ::testing::HasSubstr;

// A body of `size` bytes: "<p>", then line ends only, then "</p>". Its page
// text is "<p></p>" however long the body, so a body at the cap costs the
// test no memory, while the cap still counts every byte received.
class LineEndBody {
 public:
  explicit LineEndBody(std::size_t size) : size_(size) {}
  std::size_t Size() const { return size_; }

  // Bytes [offset, offset + length) of the body.
  std::string Slice(std::size_t offset, std::size_t length) const {
    std::string slice;
    for (std::size_t at = offset; at < offset + length; ++at) slice += ByteAt(at);
    return slice;
  }

 private:
  char ByteAt(std::size_t at) const {
    static const std::string head = "<p>", tail = "</p>";
    if (at < head.size()) return head[at];
    if (at >= size_ - tail.size()) return tail[at - (size_ - tail.size())];
    return at % 2 ? '\r' : '\n';
  }
  std::size_t size_;
};

constexpr std::size_t Block = 1 << 20;

// Gzip of the whole body, compressed block by block.
std::string Gzip(const LineEndBody& body) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::string packed;
  char out[1 << 16];
  for (std::size_t offset = 0; offset < body.Size(); offset += Block) {
    const std::size_t length = std::min(Block, body.Size() - offset);
    std::string in = body.Slice(offset, length);
    const int flush = offset + length == body.Size() ? Z_FINISH : Z_NO_FLUSH;
    stream.next_in = reinterpret_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    do {
      stream.next_out = reinterpret_cast<Bytef*>(out);
      stream.avail_out = sizeof out;
      deflate(&stream, flush);
      packed.append(out, sizeof out - stream.avail_out);
    } while (stream.avail_out == 0);
    if (flush == Z_FINISH) break;
  }
  deflateEnd(&stream);
  return packed;
}

enum class Delivery { Declared, Chunked, Gzipped };

struct SizeCase {
  const char* name;
  Delivery delivery;
  std::size_t size;
  bool ok;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class SizeCap : public ::testing::TestWithParam<SizeCase> {
 protected:
  httplib::Server server;
  std::string acceptEncoding;
  std::atomic<std::size_t> bytesServed{0};

  void SetUp() override {
    server.Get("/page", [this](const httplib::Request& request, httplib::Response& response) {
      acceptEncoding = request.get_header_value("Accept-Encoding");
      const LineEndBody body(GetParam().size);
      // Octet streams, so that httplib never compresses on its own.
      switch (GetParam().delivery) {
        case Delivery::Declared:
          response.set_content_provider(body.Size(), "application/octet-stream",
                                        [this, body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          const std::string slice = body.Slice(offset, std::min(length, Block));
                                          bytesServed += slice.size();
                                          return sink.write(slice.data(), slice.size());
                                        });
          break;
        case Delivery::Chunked:
          response.set_chunked_content_provider("application/octet-stream",
                                                [body](std::size_t offset, httplib::DataSink& sink) {
                                                  if (offset == body.Size()) {
                                                    sink.done();
                                                    return true;
                                                  }
                                                  const std::string slice =
                                                      body.Slice(offset, std::min(Block, body.Size() - offset));
                                                  return sink.write(slice.data(), slice.size());
                                                });
          break;
        case Delivery::Gzipped:
          response.set_header("Content-Encoding", "gzip");
          response.set_content(Gzip(body), "application/octet-stream");
          break;
      }
    });
  }
};

TEST_P(SizeCap, BodiesUpToTheCapAreReadAndLargerOnesFail) {
  FetchResult result;
  int port = 0;
  {
    quillmere::testing::ServerThread thread(server);
    PageFetcher fetcher;
    port = thread.Port();
    result = fetcher.Fetch("http://127.0.0.1:" + std::to_string(port) + "/page", Agent);
  }
  if (GetParam().ok) {
    ASSERT_TRUE(result.ok) << result.errorText;
    EXPECT_EQ(result.pageText, "<p></p>");
  } else {
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.pageText, "");
    EXPECT_EQ(result.errorText, "服务器 127.0.0.1:" + std::to_string(port) + " 的页面超过 64 MiB");
  }
  // A declared length over the cap is refused before its body is read: the
  // server gets to write no more than the socket buffers hold.
  if (GetParam().delivery == Delivery::Declared && !GetParam().ok) {
    EXPECT_LT(bytesServed, MaxPageBytes / 2);
  }
  if (GetParam().delivery == Delivery::Gzipped) {
    EXPECT_THAT(acceptEncoding, HasSubstr("gzip"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, SizeCap,
    ::testing::Values(SizeCase{"DeclaredAtCap", Delivery::Declared, MaxPageBytes, true},
                      SizeCase{"DeclaredOverCap", Delivery::Declared, MaxPageBytes + 1, false},
                      SizeCase{"ChunkedAtCap", Delivery::Chunked, MaxPageBytes, true},
                      SizeCase{"ChunkedOverCap", Delivery::Chunked, MaxPageBytes + 1, false},
                      SizeCase{"SmallGzip", Delivery::Gzipped, 1000, true},
                      // Small on the wire; only decoding shows how big it is.
                      SizeCase{"GzipInflatingOverCap", Delivery::Gzipped, MaxPageBytes + 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillmere::test
