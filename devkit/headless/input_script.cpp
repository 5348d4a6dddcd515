/*
 * Parses comma-separated entries of a frame range and '+'-joined button names into spans, each a
 * frame interval with a button mask, and answers each frame with the OR of every span covering it;
 * one bad entry rejects the whole text.
 */
#include "devkit/headless/input_script.h"

#include <cstdlib>
#include <sstream>

#include "core/codes.h"

namespace headless {

namespace {

int button_bit(const std::string& name) {
  static const char* const kNames[] = {"up", "down", "left", "right", "a", "b", "start"};
  for (int i = 0; i < 7; ++i)
    if (name == kNames[i]) return i;
  // Names are case-sensitive; the seven joypad names give bits 0 to 6 in list order.
  return name == "pause" ? InputId::Pause : -1;
}

bool parse_frame(const std::string& text, long& frame) {
  if (text.empty()) return false;
  char* end = nullptr;
  frame = std::strtol(text.c_str(), &end, 10);
  // strtol must have used up the whole text, so "12x" or "1.5" fail, as does a negative frame.
  return *end == '\0' && frame >= 0;
}

}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text) {
  InputScript script;
  std::stringstream entries(text);
  std::string entry;
  while (std::getline(entries, entry, ',')) {
    const std::size_t colon = entry.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string range = entry.substr(0, colon);
    const std::size_t dash = range.find('-');
    Span span{};
    if (!parse_frame(range.substr(0, dash), span.first)) return std::nullopt;
    span.last = span.first;
    // Without a dash the span is one frame; "60-70" gives first 60 and last 70.
    if (dash != std::string::npos && !parse_frame(range.substr(dash + 1), span.last)) return std::nullopt;
    if (span.last < span.first) return std::nullopt;  // a reversed range would press nothing
    std::stringstream names(entry.substr(colon + 1));
    std::string name;
    // An empty name, as in "a++b", maps to -1 and fails the parse; a repeated name only sets its
    // bit again.
    while (std::getline(names, name, '+')) {
      const int bit = button_bit(name);
      if (bit < 0) return std::nullopt;
      span.buttons = std::uint16_t(span.buttons | 1u << bit);
    }
    script.spans_.push_back(span);
  }
  return script;
}

std::uint16_t InputScript::buttons(long frame) const {
  std::uint16_t held = 0;
  for (const Span& span : spans_)
    if (frame >= span.first && frame <= span.last) held = std::uint16_t(held | span.buttons);
  return held;
}

}  // namespace headless
