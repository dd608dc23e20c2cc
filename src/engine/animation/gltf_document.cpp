/*
 * Parses a glTF model held in memory and hands out its bytes with their bounds checked. The
 * constructor checks the framing and the JSON, then lets tinygltf fill the document, which is
 * itself the library's model, with file access switched off and pictures left encoded. Later reads
 * start from an index: an accessor leads to a buffer view, the view to a slice of a buffer, and
 * `Elements` describes how the values lie in that slice. Data that does not fit ends in a
 * `FormatFailure`.
 */
#include "engine/animation/gltf_document.h"

#include "engine/animation/gltf_space.h"
#include "engine/base/text/json.h"

namespace quorvel::gltf {
namespace {

// The size is tested first, so a file shorter than the magic number counts as text.
bool IsBinary(ByteView file) { return file.size() >= 4 && ByteReader(file).Read<uint32_t>() == kMagic; }

/// The library trusts the length of the binary chunk and follows any depth of nesting, so both are checked first.
void CheckFraming(ByteView file) {
  ByteView text = file;
  if (IsBinary(file)) {
    ByteReader reader(file);
    const auto readChunk = [&] {
      const auto length = reader.Read<uint32_t>();
      // Skips the chunk's type, which stands between its length and its bytes.
      reader.Skip(4);
      return reader.ReadBytes(length);
    };
    // The file header: magic number, version and total length, 4 bytes each.
    reader.Skip(12);
    text = readChunk();
    // The binary chunk is optional, so a file may end after its JSON.
    if (!reader.AtEnd()) readChunk();
  }
  // The result is dropped; the parse is there to fail on bad text before the library sees it.
  Json::Parse(AsText(text));
}

/// Pictures are decoded later and by our own codec. One in a buffer is not touched here, as its bounds are unchecked.
bool KeepEncodedImage(tinygltf::Image* image, int, std::string*, std::string*, int, int, const unsigned char* bytes,
                      int size, void*) {
  // Without a buffer view these bytes are the sole copy, so they are kept; `ImageBytes` finds the
  // others through their view.
  if (image->bufferView < 0) image->image.assign(bytes, bytes + size);
  return true;
}

// Every lookup reports a missing file, so a model cannot pull in data from beside it; its buffers
// have to be embedded.
tinygltf::FsCallbacks NoFiles() {
  tinygltf::FsCallbacks files{};
  files.FileExists = [](const std::string&, void*) { return false; };
  files.ExpandFilePath = [](const std::string& path, void*) { return path; };
  files.ReadWholeFile = [](std::vector<unsigned char>*, std::string*, const std::string&, void*) { return false; };
  return files;
}

// A normalized 255 in an unsigned byte gives 1. A signed byte reaches -128, and -128 / 127 would
// fall just below -1, hence the clamp.
template <class Int>
double ReadInteger(ByteReader& reader, bool normalized) {
  const double value = reader.Read<Int>();
  return normalized ? std::max(value / std::numeric_limits<Int>::max(), -1.0) : value;
}

}  // namespace

Document::Document(ByteView file) {
  // Keeps the size within what the narrowing cast below can hold.
  if (file.size() > INT32_MAX) Fail<FormatFailure>("the model is too large");
  CheckFraming(file);
  tinygltf::TinyGLTF parser;
  parser.SetImageLoader(KeepEncodedImage, nullptr);
  parser.SetFsCallbacks(NoFiles());
  const auto size = static_cast<unsigned>(file.size());
  std::string error, warning;
  try {
    if (IsBinary(file) ? parser.LoadBinaryFromMemory(this, &error, &warning, file.data(), size)
                       : parser.LoadASCIIFromString(this, &error, &warning, AsText(file).data(), size, "")) {
      // A model that parsed is still refused if it requires an extension, and the first one is
      // named.
      if (extensionsRequired.empty()) return;
      error = "it needs the extension " + extensionsRequired.front();
    }
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  Fail<FormatFailure>("not a readable glTF model: {}", error);
}

// The result points into the document's own buffer, so it must not outlive the document.
ByteView Document::ViewBytes(int index) const {
  const tinygltf::BufferView& view = At(bufferViews, index);
  ByteReader reader(At(buffers, view.buffer).data);
  reader.Skip(static_cast<int64_t>(view.byteOffset));
  return reader.ReadBytes(static_cast<int64_t>(view.byteLength));
}

ByteView Document::ImageBytes(int index) const {
  const tinygltf::Image& image = At(images, index);
  return image.bufferView >= 0 ? ViewBytes(image.bufferView) : ByteView(image.image);
}

Document::Elements Document::ElementsOf(int index, int maxWidth) const {
  const tinygltf::Accessor& accessor = At(accessors, index);
  if (accessor.sparse.isSparse || accessor.bufferView < 0) Fail<FormatFailure>("accessor {} is sparse", index);
  // An unknown type gives a width below 1 and is refused with the ones that are too wide.
  const int width = tinygltf::GetNumComponentsInType(accessor.type);
  const int componentSize = tinygltf::GetComponentSizeInBytes(accessor.componentType);
  if (width < 1 || width > maxWidth || componentSize < 1) Fail<FormatFailure>("accessor {} has the wrong type", index);

  ByteReader reader(ViewBytes(accessor.bufferView));
  reader.Skip(static_cast<int64_t>(accessor.byteOffset));
  const ByteView bytes = reader.ReadBytes(static_cast<int64_t>(reader.Remaining()));
  const size_t size = static_cast<size_t>(width) * componentSize;
  // A stride of 0 means tightly packed, so the element's size takes over. `ViewBytes` has already
  // checked the view's index.
  const size_t stride = std::max(bufferViews[accessor.bufferView].byteStride, size);
  // The last element needs its own size, not a full stride: 28 bytes with size 12 and stride 16
  // hold (28 - 12) / 16 + 1 = 2. Fewer bytes than one element are caught first, as the unsigned
  // subtraction would wrap.
  const size_t room = bytes.size() < size ? 0 : (bytes.size() - size) / stride + 1;
  if (accessor.count > room) Fail<FormatFailure>("accessor {} runs past its data", index);
  return {bytes, accessor.count, stride, width, accessor.componentType, accessor.normalized};
}

// Returns a double, which holds every 32-bit integer exactly.
double Document::Elements::ReadComponent(ByteReader& reader) const {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
      return ReadInteger<int8_t>(reader, normalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return ReadInteger<uint8_t>(reader, normalized);
    case TINYGLTF_COMPONENT_TYPE_SHORT:
      return ReadInteger<int16_t>(reader, normalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return ReadInteger<uint16_t>(reader, normalized);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      return ReadInteger<uint32_t>(reader, normalized);
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      if (const auto value = reader.Read<float>(); std::isfinite(value)) return value;
      Fail<FormatFailure>("the model holds a number that is not finite");
    default:
      Fail<FormatFailure>("{} is not a component type", type);
  }
}

// `index` must be below `count`, and `into` needs room for `width` floats, which the `maxWidth`
// given to `ElementsOf` limits.
void Document::Elements::Read(size_t index, float* into) const {
  ByteReader reader(bytes.subspan(index * stride));
  for (int i = 0; i < width; ++i) into[i] = static_cast<float>(ReadComponent(reader));
}

std::vector<uint32_t> Document::ReadIndices(int accessor) const {
  const Elements elements = ElementsOf(accessor, 1);
  std::vector<uint32_t> indices(elements.count);
  for (size_t i = 0; i < indices.size(); ++i) {
    ByteReader reader(elements.bytes.subspan(i * elements.stride));
    // Goes past `Read` because a float cannot hold every index: 16777217 would become 16777216.
    indices[i] = ToInt<uint32_t>(elements.ReadComponent(reader));
  }
  return indices;
}

}  // namespace quorvel::gltf
