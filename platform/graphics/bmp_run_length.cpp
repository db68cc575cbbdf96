/*
 * Unpacks BMP run-length data. ExpandBmpRuns reads two-byte commands and hands encoded runs, line
 * ends, jumps and absolute runs to a RunWriter. The RunWriter moves a cursor from the bottom row
 * upward and writes each index into a buffer laid out with the top row first.
 */
#include "platform/graphics/bmp_run_length.h"

namespace vardel::graphics {
namespace {

enum Escape { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };

class RunWriter {
 public:
  RunWriter(int bitCount, int width, int height, std::vector<std::uint8_t>* indices)
      : bitCount_(bitCount), width_(width), height_(height), indices_(indices) {
    indices_->assign(std::size_t(width) * height, 0);
  }

  // The i-th index held in a byte: two per byte at 4 bits, high nibble first.
  std::uint8_t indexOf(std::uint8_t byte, int i) const {
    return bitCount_ == 8 ? byte : std::uint8_t(i % 2 ? byte & 0x0F : byte >> 4);
  }

  // Pixels past the row's end are dropped.
  void put(std::uint8_t index) {
    // y_ counts from the bottom, so y_ 0 of a 4-row image is stored as row 3; writes that fall off
    // the image are dropped.
    if (x_ < width_ && y_ < height_) (*indices_)[std::size_t(height_ - 1 - y_) * width_ + x_] = index;
    ++x_;
  }

  void nextLine() {
    x_ = 0;
    ++y_;
  }

  bool move(int dx, int dy) {
    x_ += dx;
    y_ += dy;
    // y_ may reach height_, one row past the top, and put then drops whatever follows.
    return y_ <= height_;
  }

  // The bytes an absolute run of that many pixels takes, padded to two.
  int absoluteBytes(int count) const {
    int bytes = bitCount_ == 8 ? count : (count + 1) / 2;
    // Absolute data is padded to an even byte count: 5 pixels at 4 bits take 3 bytes, rounded up
    // to 4.
    return (bytes + 1) & ~1;
  }

 private:
  int bitCount_, width_, height_;
  std::vector<std::uint8_t>* indices_;
  int x_ = 0, y_ = 0;
};

}  // namespace

bool ExpandBmpRuns(const std::vector<std::uint8_t>& packed, int bitCount, int width, int height,
                   std::vector<std::uint8_t>* indices) {
  RunWriter writer(bitCount, width, height, indices);
  std::size_t at = 0;
  while (at + 2 <= packed.size()) {
    int count = packed[at];
    std::uint8_t value = packed[at + 1];
    at += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) writer.put(writer.indexOf(value, i));
    } else if (value == kEndOfLine) {
      writer.nextLine();
    } else if (value == kEndOfBitmap) {
      return true;
    } else if (value == kDelta) {
      if (at + 2 > packed.size() || !writer.move(packed[at], packed[at + 1])) return false;
      at += 2;
    } else {
      if (at + writer.absoluteBytes(value) > packed.size()) return false;
      // At 4 bits, i * 4 / 8 = i / 2 gives the byte, and indexOf picks the nibble.
      for (int i = 0; i < value; ++i) writer.put(writer.indexOf(packed[at + i * bitCount / 8], i));
      at += writer.absoluteBytes(value);
    }
  }
  return false;
}

}  // namespace vardel::graphics
