/*
 * Decodes a film held in memory with FFmpeg. Container hands the bytes to the demuxer through
 * callbacks, and Decoder keeps two pictures: the one shown and the one after it. FilmReader
 * compares the time asked for with the time of the second to decide whether to move on. Times are
 * seconds since the first picture's stamp.
 */
#include "engine/video/film_reader.h"

#include "engine/base/math/numeric.h"
#include "engine/render/assets/bitmap.h"
#include "engine/video/codecs.h"

namespace quorvel {
namespace {

using codecs::Check;
using codecs::Owned;

constexpr int kReadSize = 1 << 15;
constexpr int64_t kMostPixels = 4096 * 2304;
/// Play lists are left out, since they would open other files and addresses.
constexpr const char* kContainers = "mov,matroska,ogg,avi";

/// A film in memory, opened as a container.
class Container {
 public:
  explicit Container(Bytes file) : _file(std::move(file)) {
    // FFmpeg keeps `this` for the callbacks, so a container must stay at its address.
    _io = avio_alloc_context(static_cast<uint8_t*>(av_malloc(kReadSize)), kReadSize, 0, this, &Read, nullptr, &Seek);
  }
  Container(const Container&) = delete;
  // The input is closed while its reader still exists. The buffer is freed through `_io`, as
  // FFmpeg may have replaced the one given to it.
  ~Container() {
    avformat_close_input(&format);
    av_free(_io->buffer);
    avio_context_free(&_io);
  }

  // Kept out of the constructor so that the destructor still runs when this throws. A failed
  // avformat_open_input frees the context and sets `format` to null. The list is duplicated
  // because FFmpeg frees it with the context.
  void Open() {
    format = avformat_alloc_context();
    format->pb = _io;
    format->format_whitelist = av_strdup(kContainers);
    Check(avformat_open_input(&format, nullptr, nullptr, nullptr), "open the film");
  }

  AVFormatContext* format = nullptr;

 private:
  static int Read(void* opaque, uint8_t* into, int wanted) {
    auto& self = *static_cast<Container*>(opaque);
    // With 100 bytes left and 32768 wanted this gives 100, and the next call gives AVERROR_EOF
    // rather than 0.
    const auto count = static_cast<int>(Clamp<int64_t>(wanted, 0, std::ssize(self._file) - self._position));
    std::copy_n(self._file.begin() + self._position, count, into);
    self._position += count;
    return count > 0 ? count : AVERROR_EOF;
  }
  static int64_t Seek(void* opaque, int64_t offset, int from) {
    auto& self = *static_cast<Container*>(opaque);
    // AVSEEK_SIZE asks for the size and moves nothing. Refusing offsets outside the file keeps
    // `_position` in the range that Read counts on.
    if (from == AVSEEK_SIZE) return std::ssize(self._file);
    if (from != SEEK_SET || offset < 0 || offset > std::ssize(self._file)) return -1;
    return self._position = offset;
  }

  Bytes _file;
  int64_t _position = 0;
  AVIOContext* _io = nullptr;
};

}  // namespace

struct FilmReader::Decoder {
  explicit Decoder(Bytes file) : container(std::move(file)) {}

  void Open() {
    container.Open();
    const AVCodec* kind = nullptr;
    const int index = av_find_best_stream(container.format, AVMEDIA_TYPE_VIDEO, -1, -1, &kind, 0);
    stream = container.format->streams[Check(index, "find the film's pictures")];
    codec.reset(avcodec_alloc_context3(kind));
    Check(avcodec_parameters_to_context(codec.get(), stream->codecpar), "set up the decoder");
    // Set before the codec opens, so larger pictures are refused. It limits the area, 9437184
    // pixels, and not each side.
    codec->max_pixels = kMostPixels;
    Check(avcodec_open2(codec.get(), kind, nullptr), "start the decoder");
    ShowFirst();
  }

  // Runs after opening and after a rewind. The first picture passes through `next` into `shown`,
  // and the second, if there is one, is left in `next`.
  void ShowFirst() {
    DecodeNext();
    if (!hasNext) Fail<FormatFailure>("the film has no picture");
    firstStamp = next->best_effort_timestamp;
    ShowNext();
  }

  // Needs `hasNext`, or `shown` would become an empty frame. The old picture's frame is filled
  // again by the decoder.
  void ShowNext() {
    std::swap(shown, next);
    DecodeNext();
  }

  // AVERROR(EAGAIN) means that the decoder needs more packets before it can give a picture. The
  // end clears `hasNext`; other errors throw.
  void DecodeNext() {
    int result = 0;
    while ((result = avcodec_receive_frame(codec.get(), next.get())) == AVERROR(EAGAIN)) Feed();
    hasNext = result != AVERROR_EOF && Check(result, "decode the film") == 0;
  }

  // Packets of other streams are dropped, and DecodeNext asks again. When reading gives no more, a
  // null packet makes the decoder hand out the pictures it still holds and then report the end.
  void Feed() {
    const ScopeExit release([&] { av_packet_unref(packet.get()); });
    if (av_read_frame(container.format, packet.get()) < 0) {
      Check(avcodec_send_packet(codec.get(), nullptr), "finish the film");
    } else if (packet->stream_index == stream->index) {
      Check(avcodec_send_packet(codec.get(), packet.get()), "decode the film");
    }
  }

  double Seconds(double stamps) const { return stamps * av_q2d(stream->time_base); }
  double TimeOf(const AVFrame& frame) const {
    // Subtracted as doubles, since a missing stamp is the lowest int64_t and could overflow. With
    // a time base of 1/12800, a stamp 512 after the first is 0.04 seconds.
    return Seconds(static_cast<double>(frame.best_effort_timestamp) - static_cast<double>(firstStamp));
  }

  Container container;
  AVStream* stream = nullptr;
  Owned<AVCodecContext> codec;
  Owned<SwsContext> converter;
  Owned<AVPacket> packet{av_packet_alloc()};
  Owned<AVFrame> shown{av_frame_alloc()};
  Owned<AVFrame> next{av_frame_alloc()};
  bool hasNext = false;
  int64_t firstStamp = 0;
};

FilmReader::FilmReader(Bytes file) : _decoder(std::make_unique<Decoder>(std::move(file))) {
  // This level holds for the whole process; errors still reach the caller through Check.
  av_log_set_level(AV_LOG_QUIET);
  _decoder->Open();
}

FilmReader::~FilmReader() = default;

double FilmReader::Length() const {
  // Counted in the stream's time base, while the container's duration is in units of
  // 1/AV_TIME_BASE seconds. When neither is known the length is 0.
  const int64_t stamps = _decoder->stream->duration;
  if (stamps > 0) return _decoder->Seconds(static_cast<double>(stamps));
  return static_cast<double>(std::max<int64_t>(_decoder->container.format->duration, 0)) / AV_TIME_BASE;
}

bool FilmReader::Advance(double seconds) {
  bool moved = false;
  // With pictures at 0, 0.04 and 0.08, 0.05 seconds moves from the first to the second. Pictures
  // skipped over are still decoded, as later ones may build on them.
  for (; _decoder->hasNext && _decoder->TimeOf(*_decoder->next) <= seconds; moved = true) _decoder->ShowNext();
  return moved;
}

bool FilmReader::HasEnded(double seconds) const {
  const AVFrame& last = *_decoder->shown;
  return !_decoder->hasNext && seconds >= _decoder->TimeOf(last) + _decoder->Seconds(last.pkt_duration);
}

void FilmReader::Rewind() {
  Decoder& decoder = *_decoder;
  Check(av_seek_frame(decoder.container.format, decoder.stream->index, decoder.firstStamp, AVSEEK_FLAG_BACKWARD),
        "rewind the film");
  // Drops pictures from before the seek and lets a decoder that has reached its end take packets
  // again.
  avcodec_flush_buffers(decoder.codec.get());
  decoder.ShowFirst();
}

Bitmap FilmReader::Picture() {
  const AVFrame& frame = *_decoder->shown;
  Owned<SwsContext>& converter = _decoder->converter;
  // The call reuses the converter or frees it and makes another, so ownership must be given up
  // first.
  converter.reset(sws_getCachedContext(converter.release(), frame.width, frame.height,
                                       static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                                       AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!converter) Fail<FormatFailure>("the film's colours cannot be converted");
  // The converter writes past the end of a row, so it gets a padded picture of its own.
  const Owned<AVFrame> converted(av_frame_alloc());
  Check(sws_scale_frame(converter.get(), converted.get(), &frame), "convert the film's picture");

  Bitmap picture(frame.width, frame.height);
  for (int row = 0; row < frame.height; ++row) {
    // Rows are turned over: of 4 rows, row 0 lands in row 3. They are copied singly because
    // `linesize` may include padding.
    std::copy_n(converted->data[0] + ptrdiff_t{row} * converted->linesize[0], picture.RowSize(),
                picture.Data().data() + (frame.height - 1 - row) * picture.RowSize());
  }
  return picture;
}

}  // namespace quorvel
