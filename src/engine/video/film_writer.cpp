/*
 * Encodes drawn pictures as an MPEG-4 film in memory. EncodeFilm opens the encoder with the size
 * of picture 0, turns each picture into a frame and passes it to Output, which collects the
 * packets in an MP4 container. Begin, Add and Finish must run in that order, and the encoder must
 * be flushed before Finish or the pictures it holds back are lost.
 */
#include "engine/video/film_writer.h"

#include "engine/video/codecs.h"

namespace quorvel {
namespace {

using codecs::Check;
using codecs::Owned;

constexpr int kQuantizer = 3;

Owned<AVCodecContext> OpenEncoder(const Bitmap& first, int picturesPerSecond) {
  const AVCodec* kind = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  Owned<AVCodecContext> codec(avcodec_alloc_context3(kind));
  codec->width = first.Width();
  codec->height = first.Height();
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one picture, so an index serves as a time stamp: at 25 a second, picture 50 comes
  // at 2 seconds.
  codec->time_base = {1, picturesPerSecond};
  // Equal limits hold the quantizer still, so the size of the film varies with its pictures.
  codec->qmin = codec->qmax = kQuantizer;
  // MP4 keeps the codec's setup in its header, so the encoder must be told before it opens.
  codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER | AV_CODEC_FLAG_BITEXACT;
  Check(avcodec_open2(codec.get(), kind, nullptr), "start the encoder");
  return codec;
}

Owned<AVFrame> ToFrame(const Bitmap& picture, const AVCodecContext& codec, SwsContext& converter) {
  if (picture.Format() != PixelFormat::Rgba32 || picture.Width() != codec.width || picture.Height() != codec.height) {
    Fail<RangeFailure>("the pictures of a film must be RGBA and of one size");
  }
  Owned<AVFrame> frame(av_frame_alloc());
  frame->format = codec.pix_fmt;
  frame->width = codec.width;
  frame->height = codec.height;
  Check(av_frame_get_buffer(frame.get(), 0), "make a picture");

  // The converter reads a little past the end, and a film's top row comes first.
  Bytes padded(picture.Data().begin(), picture.Data().end());
  padded.resize(padded.size() + AV_INPUT_BUFFER_PADDING_SIZE);
  // Starts at the bitmap's last row and steps backwards: with 4 rows of 8 bytes, at byte 24 with a
  // stride of -8.
  const std::array<const uint8_t*, 4> planes{padded.data() + (codec.height - 1) * picture.RowSize()};
  const std::array<int, 4> strides{-static_cast<int>(picture.RowSize())};
  sws_scale(&converter, planes.data(), strides.data(), 0, codec.height, frame->data, frame->linesize);
  return frame;
}

/// An MP4 container that grows in memory.
class Output {
 public:
  Output() { Check(avformat_alloc_output_context2(&_format, nullptr, "mp4", nullptr), "make the film"); }
  Output(const Output&) = delete;
  // Frees the buffer when an error comes before Finish. After Finish `pb` is null, and closing it
  // gives no bytes.
  ~Output() {
    TakeBytes();
    avformat_free_context(_format);
  }

  void Begin(const AVCodecContext& codec) {
    _format->flags |= AVFMT_FLAG_BITEXACT;
    _stream = avformat_new_stream(_format, nullptr);
    _stream->time_base = codec.time_base;
    // The encoder must be open by now, since opening it creates the setup data copied here.
    Check(avcodec_parameters_from_context(_stream->codecpar, &codec), "describe the film");
    Check(avio_open_dyn_buf(&_format->pb), "make the film");
    Check(avformat_write_header(_format, nullptr), "begin the film");
  }

  /// Null flushes the encoder.
  void Add(AVCodecContext& codec, const AVFrame* frame) {
    Check(avcodec_send_frame(&codec, frame), "encode a picture");
    // A picture may yield no packet or several. Writing takes over the packet's data and leaves it
    // blank, so one packet serves the whole loop.
    for (const Owned<AVPacket> packet(av_packet_alloc()); avcodec_receive_packet(&codec, packet.get()) == 0;) {
      packet->duration = 1;
      // Writing the header may have changed the stream's time base. If 1/25 became 1/12800, a
      // duration of 1 becomes 512.
      av_packet_rescale_ts(packet.get(), codec.time_base, _stream->time_base);
      Check(av_interleaved_write_frame(_format, packet.get()), "write a picture");
    }
  }

  Bytes Finish() {
    Check(av_write_trailer(_format), "finish the film");
    return TakeBytes();
  }

 private:
  Bytes TakeBytes() {
    uint8_t* data = nullptr;
    const int size = avio_close_dyn_buf(std::exchange(_format->pb, nullptr), &data);
    // The bytes are copied into the result before this frees them.
    const ScopeExit release([&] { av_free(data); });
    return {data, data + size};
  }

  AVFormatContext* _format = nullptr;
  AVStream* _stream = nullptr;
};

}  // namespace

Bytes EncodeFilm(int pictureCount, int picturesPerSecond, const std::function<Bitmap(int)>& draw) {
  av_log_set_level(AV_LOG_QUIET);
  // Drawn ahead because the encoder needs its size, and used again in the loop so that `draw` is
  // not called twice for it.
  const Bitmap first = draw(0);
  const Owned<AVCodecContext> codec = OpenEncoder(first, picturesPerSecond);
  const Owned<SwsContext> converter(sws_getContext(codec->width, codec->height, AV_PIX_FMT_RGBA, codec->width,
                                                   codec->height, codec->pix_fmt, SWS_BILINEAR | SWS_BITEXACT, nullptr,
                                                   nullptr, nullptr));
  Output output;
  output.Begin(*codec);
  for (int index = 0; index < pictureCount; ++index) {
    const Owned<AVFrame> frame = ToFrame(index == 0 ? first : draw(index), *codec, Require(converter));
    frame->pts = index;
    output.Add(*codec, frame.get());
  }
  output.Add(*codec, nullptr);
  return output.Finish();
}

}  // namespace quorvel
