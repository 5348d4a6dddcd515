// A silent chip skips the channels it would find silent: held to the chip
// that computes every sample, on every sample and on its saved state after
// each step of a table of scripts (silence from reset, phases running with
// the keys up, a note released, a feedback voice, the drums, a write while
// silent, a silent chip loaded from a state).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/z80/serializer.h"
#include "tests/fm/fm_chip.h"

namespace {

constexpr uint32_t CoreStateSize = 5777;

std::vector<uint8_t> save(YM2413CORE& core) {
  Serializer s(Serializer::Save, CoreStateSize);
  core.serialize(s);
  return {s.data(), s.data() + s.position()};
}

void load(YM2413CORE& core, const std::vector<uint8_t>& image) {
  Serializer s(Serializer::Load, uint32_t(image.size()));
  std::memcpy(s.data(), image.data(), image.size());
  core.serialize(s);
}

// What a step does before its samples: register writes, a reload.
using Action = std::function<void(FmChip&)>;
struct Step {
  Action act;
  size_t samples;
};
struct Case {
  const char* name;
  std::vector<Step> steps;
};

void nothing(FmChip&) {}
void note(FmChip& chip) {
  sine_instrument(chip, 0x61, 0x0F, 0xF4);  // vibrato on the carrier, a quick release
  chip.key_on(0, 0x120, 4);
}
void release(FmChip& chip) { chip.key_off(0, 0x120, 4); }
void feedback_voice(FmChip& chip) {
  const uint8_t bytes[8] = {0x21, 0x21, 0x10, 0x07, 0xF4, 0xF4, 0x0F, 0x0F};
  chip.user_instrument(bytes);
  chip.write(0x31, 0x00);
  chip.key_on(1, 0x1A0, 3);
}
void feedback_release(FmChip& chip) { chip.key_off(1, 0x1A0, 3); }
void drums(FmChip& chip) {
  chip.rhythm_frequencies();
  chip.write(0x0E, 0x3F);
}
void frequencies(FmChip& chip) {
  chip.key_off(0, 0x120, 4);
  chip.rhythm_frequencies();
}
void drums_up(FmChip& chip) { chip.write(0x0E, 0x20); }
void rhythm_off(FmChip& chip) { chip.write(0x0E, 0x00); }
void user_byte(FmChip& chip) { chip.write(0x02, 0x05); }
void reload(FmChip& chip) { load(chip.core, save(chip.core)); }

const Case kCases[] = {
    {"silent from reset", {{nothing, 60000}}},
    {"frequencies set with the keys up", {{frequencies, 30000}, {note, 3000}, {drums, 3000}}},
    {"a note released into silence, then another", {{note, 3000}, {release, 60000}, {note, 5000}}},
    {"a feedback voice released into silence", {{feedback_voice, 3000}, {feedback_release, 90000}, {note, 3000}}},
    {"the drums", {{drums, 4000}, {drums_up, 60000}, {rhythm_off, 20000}, {note, 3000}}},
    {"a register written while silent", {{nothing, 2000}, {user_byte, 2000}, {note, 3000}}},
    {"a silent chip loaded from its state", {{note, 2000}, {release, 60000}, {reload, 3000}, {note, 3000}}},
};

// Every sample, then the state, after each step.
std::vector<std::vector<double>> run(const Case& c, bool computed) {
  YM2413CORE::compute_silence = computed;
  FmChip chip;
  std::vector<std::vector<double>> out;
  for (const Step& step : c.steps) {
    step.act(chip);
    out.push_back(chip.render(step.samples));
    const std::vector<uint8_t> state = save(chip.core);
    out.emplace_back(state.begin(), state.end());
  }
  YM2413CORE::compute_silence = false;
  return out;
}

TEST(Ym2413Silence, MatchesTheChipThatComputesEverySample) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto reference = run(c, true);
    const auto skipping = run(c, false);
    ASSERT_EQ(skipping.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i)
      EXPECT_TRUE(skipping[i] == reference[i]) << (i % 2 ? "state" : "samples") << " after step " << i / 2;
  }
}

}  // namespace
