// Register scripts played on the synthesis core, with the samples and the
// state block they leave folded into hashes recorded when the core was
// written: a change meant to make the core cheaper proves here that it
// leaves every sample and every saved byte alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/z80/serializer.h"
#include "tests/fm/fm_chip.h"

namespace {

struct Write {
  long sample;  // written before this sample
  int reg, value;
};

std::uint64_t fold(std::uint64_t hash, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) hash = (hash ^ ((value >> (8 * i)) & 0xFF)) * 0x100000001b3ull;
  return hash;
}

struct Hashes {
  std::uint64_t samples = 0xcbf29ce484222325ull;
  std::uint64_t state = 0xcbf29ce484222325ull;
  long loud = 0;  // samples past 1,000 either way: the script plays
};

Hashes play(const std::vector<Write>& script, long samples) {
  FmChip chip;
  Hashes h;
  auto w = script.begin();
  for (long n = 0; n < samples; ++n) {
    for (; w != script.end() && w->sample <= n; ++w) chip.write(w->reg, w->value);
    const int sample = chip.core.next_sample();
    h.samples = fold(h.samples, std::uint32_t(sample));
    h.loud += sample > 1000 || sample < -1000;
  }
  Serializer s(Serializer::Measure);
  chip.core.serialize(s);
  Serializer save(Serializer::Save, s.position());
  chip.core.serialize(save);
  for (std::uint32_t i = 0; i < save.position(); ++i) h.state = fold(h.state, save.data()[i]);
  return h;
}

// Every built-in instrument on the nine channels, keyed off and on again
// with and without the sustain flag, at several blocks.
std::vector<Write> every_instrument() {
  std::vector<Write> s;
  for (int round = 0; round < 4; ++round) {
    const long at = round * 15000L;
    for (int c = 0; c < 9; ++c) {
      const int instrument = 1 + (c + 9 * round) % 15;
      s.push_back({at, 0x30 + c, instrument << 4 | (c + round) % 16});
      s.push_back({at, 0x10 + c, (0x40 + 23 * c + 7 * round) & 0xFF});
      s.push_back({at, 0x20 + c, 0x10 | (round & 1) << 5 | ((c + round) % 8) << 1 | (c & 1)});
      s.push_back({at + 9000 + 300 * c, 0x20 + c, (round & 1) << 5 | ((c + round) % 8) << 1});
    }
  }
  return s;
}

// The user instrument with AM, vibrato, feedback and the half sine, its
// bytes rewritten while it plays.
std::vector<Write> user_instrument() {
  const int bytes[8] = {0xF1, 0xE2, 0x1A, 0x1F, 0xF3, 0xD4, 0x32, 0x25};
  std::vector<Write> s;
  for (int i = 0; i < 8; ++i) s.push_back({0, i, bytes[i]});
  for (int c = 0; c < 9; ++c) {
    s.push_back({0, 0x30 + c, c});
    s.push_back({0, 0x10 + c, 0x80 + 13 * c});
    s.push_back({0, 0x20 + c, 0x10 | (c % 8) << 1 | 1});
  }
  for (int i = 0; i < 8; ++i) s.push_back({20000 + 2000L * i, i, (bytes[i] * 7 + 0x35) & 0xFF});
  for (int c = 0; c < 9; ++c) s.push_back({40000 + 1000L * c, 0x20 + c, 0x20 | (c % 8) << 1});
  return s;
}

// The drums in patterns, rhythm off and on again, drum volumes changed.
std::vector<Write> drums() {
  std::vector<Write> s = {{0, 0x16, 0x20}, {0, 0x26, 0x05}, {0, 0x17, 0x50}, {0, 0x27, 0x05}, {0, 0x18, 0xC0},
                          {0, 0x28, 0x01}, {0, 0x36, 0x03}, {0, 0x37, 0x42}, {0, 0x38, 0x24}};
  for (int beat = 0; beat < 24; ++beat) {
    const long at = 2000L * beat;
    s.push_back({at, 0x0E, 0x20 | (beat * 11) % 32});
    s.push_back({at + 900, 0x0E, 0x20});
    if (beat == 10) s.push_back({at + 1500, 0x0E, 0x00});
    if (beat == 14) s.push_back({at + 100, 0x37, 0x9F});
  }
  return s;
}

// Writes to any register at random moments.
std::vector<Write> random_writes() {
  std::vector<Write> s;
  std::uint32_t seed = 12345;
  for (long at = 0; at < 60000;) {
    seed = seed * 1664525 + 1013904223;
    at += (seed >> 8) % 600;
    const int kind = (seed >> 20) % 6;
    const int c = (seed >> 24) % 9;
    const int value = (seed >> 12) & 0xFF;
    const int reg = kind == 0   ? (seed >> 26) % 8
                    : kind == 1 ? 0x0E
                    : kind == 2 ? 0x10 + c
                    : kind == 5 ? 0x30 + c
                                : 0x20 + c;
    s.push_back({at, reg, value});
  }
  return s;
}

TEST(Ym2413Recorded, ScriptsPlayAsRecorded) {
  const struct {
    const char* what;
    std::vector<Write> script;
    std::uint64_t samples, state;
  } cases[] = {
      {"every instrument", every_instrument(), 0xc17006e75e295f6full, 0x4741121613136a3aull},
      {"user instrument", user_instrument(), 0xe2c1ed3321b6b4b5ull, 0xddf5936b11b2bbc7ull},
      {"drums", drums(), 0x8494db2c2e0e2feeull, 0x19a122affb4cb47dull},
      {"random writes", random_writes(), 0xa8d57e235edbd08aull, 0x6201c3bdb55bb5d5ull},
  };
  for (const auto& c : cases) {
    const Hashes h = play(c.script, 60000);
    EXPECT_GT(h.loud, 10000) << c.what << ": " << h.loud;
    EXPECT_EQ(h.samples, c.samples) << c.what << std::hex << ": samples 0x" << h.samples;
    EXPECT_EQ(h.state, c.state) << c.what << std::hex << ": state 0x" << h.state;
  }
}

}  // namespace
