/*
 * Compresses a byte buffer into the archive's LZ format: a 9-byte header, then literals and
 * escape-prefixed match tokens. The encoder is greedy. At each position MatchFinder proposes the
 * match with the best Gain, taken from hash chains of earlier 4-byte sequences and from a repeat
 * candidate one past the previous distance. TokenWriter then emits either that match or a literal.
 * Every position consumed is inserted into the chains, so later matches can refer back into it.
 */
#include "tools/pack/lz_encoder.h"

#include <algorithm>
#include <array>

namespace vardel::pack {
namespace {

constexpr std::size_t kHeaderSize = 9;
constexpr std::size_t kMinimumMatch = 4;
constexpr std::size_t kLengthsWithoutExtension = 32;
// The extension byte holds code >> 5, up to 255, and the code byte holds the low 5 bits: 4 +
// 255*32 + 31.
constexpr std::size_t kMaximumMatch = kMinimumMatch + 255 * 32 + 31;  // 8,195
// Three distance bytes hold distance - 1, so 2^24 is the farthest distance.
constexpr std::size_t kMaximumDistance = std::size_t{1} << 24;
constexpr int kHashBits = 16;
// At most this many chain candidates are tried per position.
constexpr int kChainDepth = 64;
constexpr unsigned kRepeatForm = 3;
constexpr unsigned kExtensionBit = 4;

struct Match {
  std::size_t length = 0;
  std::size_t distance = 0;
  bool repeat = false;  // the distance is the previous one plus 1
};

std::size_t DistanceBytes(std::size_t distance) {
  // Distances are stored minus 1, so 0x100 still fits in one byte, as 0xFF.
  if (distance <= 0x100) return 1;
  if (distance <= 0x10000) return 2;
  return 3;
}

std::size_t TokenSize(const Match& match) {
  const std::size_t extension = match.length - kMinimumMatch >= kLengthsWithoutExtension ? 1 : 0;
  // Counts the escape and code byte, an extension byte for codes of 32 or more, and no distance
  // bytes for a repeat: length 40 at distance 70,000 costs 6 bytes.
  return 2 + extension + (match.repeat ? 0 : DistanceBytes(match.distance));
}

long Gain(const Match& match) {
  // Short matches gain 0, so they never win over a literal; length 4 at distance 200 costs 3 bytes
  // and gains 1.
  if (match.length < kMinimumMatch) return 0;
  return static_cast<long>(match.length) - static_cast<long>(TokenSize(match));
}

// Where each hash last stood, emptied for each input: one table for the
// thread, as a fresh one of 256 KB would cost a small input more than its
// compression does.
std::vector<int>& EmptyHeadTable() {
  thread_local std::vector<int> table;
  // -1 marks a hash with no position yet.
  table.assign(std::size_t{1} << kHashBits, -1);
  return table;
}

// Remembers, for each 4-byte sequence seen, where it last stood and where it
// stood before that. One at a time in a thread.
class MatchFinder {
 public:
  explicit MatchFinder(std::span<const std::uint8_t> input)
      : input_(input), head_(EmptyHeadTable()), previous_(input.size(), -1) {}

  void insert(std::size_t at) {
    // The last three positions have no full 4-byte sequence to hash.
    if (at + kMinimumMatch > input_.size()) return;
    int& head = head_[hash(at)];
    previous_[at] = head;
    head = static_cast<int>(at);
  }

  Match find(std::size_t at, std::size_t previousDistance) const {
    Match best;
    // The repeat candidate needs a previous match and must reach back no further than the start of
    // the input.
    if (previousDistance != 0 && previousDistance + 1 <= at) {
      best = {fitRepeat(length(at, previousDistance + 1)), previousDistance + 1, true};
    }
    if (at + kMinimumMatch > input_.size()) return best;
    int candidate = head_[hash(at)];
    // Chains lead to ever earlier positions, so distances only grow, and the first one that is too
    // far ends the walk.
    for (int depth = 0; candidate >= 0 && depth < kChainDepth; ++depth, candidate = previous_[candidate]) {
      const std::size_t distance = at - static_cast<std::size_t>(candidate);
      if (distance > kMaximumDistance) break;
      const Match match{length(at, distance), distance, false};
      // Strictly greater, so on a tie the repeat candidate or the nearer position wins.
      if (Gain(match) > Gain(best)) best = match;
    }
    return best;
  }

 private:
  std::size_t hash(std::size_t at) const {
    const std::uint32_t word =
        input_[at] | input_[at + 1] << 8 | input_[at + 2] << 16 | static_cast<std::uint32_t>(input_[at + 3]) << 24;
    // A little-endian word times a multiplicative constant, with the top kHashBits bits as the
    // hash. Collisions only cost time, since length() compares the real bytes.
    return (word * 2654435761u) >> (32 - kHashBits);
  }

  std::size_t length(std::size_t at, std::size_t distance) const {
    // Source and target may overlap: at distance 1, "aaaa" copies one byte over and over.
    const std::size_t limit = std::min(kMaximumMatch, input_.size() - at);
    std::size_t length = 0;
    while (length < limit && input_[at + length] == input_[at + length - distance]) ++length;
    return length;
  }

  // A repeat-form code byte with the extension bit and length bits 31 would
  // be 255, which no code byte can stand for: such a match is one shorter.
  static std::size_t fitRepeat(std::size_t length) {
    const std::size_t code = length - kMinimumMatch;
    // For example, length 67 gives code 63, and 63 & 31 is 31, so the match is cut to 66.
    const bool invalid = length >= kMinimumMatch && code >= kLengthsWithoutExtension && (code & 31) == 31;
    return invalid ? length - 1 : length;
  }

  std::span<const std::uint8_t> input_;
  std::vector<int>& head_;
  std::vector<int> previous_;
};

class TokenWriter {
 public:
  TokenWriter(std::vector<std::uint8_t>& out, std::uint8_t escape, LzTokenCounts& counts)
      : out_(out), escape_(escape), counts_(counts) {}

  void literal(std::uint8_t byte) {
    // A literal equal to the escape byte is written twice.
    out_.push_back(byte);
    if (byte != escape_) {
      ++counts_.literals;
      return;
    }
    out_.push_back(escape_);
    ++counts_.escapedLiterals;
  }

  void match(const Match& match) {
    const std::size_t code = match.length - kMinimumMatch;
    const bool extended = code >= kLengthsWithoutExtension;
    const std::size_t distanceBytes = match.repeat ? 0 : DistanceBytes(match.distance);
    const unsigned form = match.repeat ? kRepeatForm : static_cast<unsigned>(distanceBytes - 1);
    // Code byte layout: the low 5 length bits in bits 3..7, the extension flag, and the form (0 to
    // 2 for 1 to 3 distance bytes, 3 for a repeat).
    const unsigned k = static_cast<unsigned>((code & 31) << 3) | (extended ? kExtensionBit : 0) | form;
    out_.push_back(escape_);
    // Values at or above the escape skip over it, so the byte after an escape is never the escape
    // itself, which would read as a doubled literal. Example: length 10, distance 300, escape 20
    // give k = 49, written as 50, followed by 2B 01.
    out_.push_back(static_cast<std::uint8_t>(k >= escape_ ? k + 1 : k));
    if (extended) out_.push_back(static_cast<std::uint8_t>(code >> 5));
    for (std::size_t i = 0; i < distanceBytes; ++i) {
      out_.push_back(static_cast<std::uint8_t>((match.distance - 1) >> (8 * i)));
    }
    count(match, distanceBytes, extended);
  }

 private:
  void count(const Match& match, std::size_t distanceBytes, bool extended) {
    std::array<std::size_t*, 4> byForm = {&counts_.repeatDistances, &counts_.oneByteDistances,
                                          &counts_.twoByteDistances, &counts_.threeByteDistances};
    // Slot 0 counts repeats; slots 1 to 3 count matches by their number of distance bytes.
    ++*byForm[match.repeat ? 0 : distanceBytes];
    if (extended) ++counts_.extensionBytes;
  }

  std::vector<std::uint8_t>& out_;
  std::uint8_t escape_;
  LzTokenCounts& counts_;
};

void PutU32(std::uint8_t* at, std::size_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::uint8_t ChooseEscapeByte(std::span<const std::uint8_t> input) {
  // The rarest byte value, lowest on ties, keeps escaped literals to the fewest; an empty input
  // gives 0.
  std::array<std::size_t, 256> frequency{};
  for (std::uint8_t byte : input) ++frequency[byte];
  return static_cast<std::uint8_t>(std::min_element(frequency.begin(), frequency.end()) - frequency.begin());
}

std::vector<std::uint8_t> EncodeArchiveLz(std::span<const std::uint8_t> input, std::uint8_t escape,
                                          LzTokenCounts* counts) {
  LzTokenCounts unused;
  std::vector<std::uint8_t> out(kHeaderSize, 0);
  // counts is optional; without it the tallies go to a local.
  TokenWriter writer(out, escape, counts != nullptr ? *counts : unused);
  MatchFinder finder(input);
  std::size_t previousDistance = 0;
  for (std::size_t at = 0; at < input.size();) {
    const Match match = finder.find(at, previousDistance);
    // A non-positive gain covers both no match and a match no longer than its token.
    if (Gain(match) <= 0) {
      writer.literal(input[at]);
      finder.insert(at++);
      continue;
    }
    writer.match(match);
    for (std::size_t end = at + match.length; at < end; ++at) finder.insert(at);
    // Only matches update the previous distance, so literals between two matches keep the repeat
    // candidate.
    previousDistance = match.distance;
  }
  PutU32(out.data(), input.size());
  // The output size counts the 9 header bytes.
  PutU32(out.data() + 4, out.size());
  out[8] = escape;
  return out;
}

}  // namespace vardel::pack
