// The memory regions the bus's pages point at. Every access is bounded by the
// region's size, so a region of any length (a short ROM, a caller's RAM) is
// never read or written past its end; outside it reads 0xFF.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

class MemMap {
 public:
  // Region ids; 0, 1 and 4 sit on the console side of the slot, 3, 5 and 6
  // on the cartridge side, video RAM is not in the CPU's address space.
  enum : std::int32_t {
    WorkRam = 0,
    Sg1000Ram = 1,
    VideoRam = 2,
    Rom = 3,
    Bios = 4,
    ExtraRam = 5,
    BatteryRam = 6,
    Unmapped = 8
  };

  explicit MemMap(std::int32_t region_id) : id(region_id) {}
  MemMap(const MemMap&) = delete;
  MemMap& operator=(const MemMap&) = delete;

  virtual std::uint32_t size() const { return 0; }
  virtual std::uint8_t read(std::uint32_t offset) = 0;
  virtual void write(std::uint32_t offset, std::uint8_t value) = 0;
  // False when `write` never changes the region's bytes.
  virtual bool stores_writes() const = 0;

  // The 256 bytes `read` answers from `offset` (a multiple of 256) on, as
  // plain memory, or null where there is none to point at.
  const std::uint8_t* page_bytes(std::uint32_t offset) const {
    if (data && offset <= bytes && bytes - offset >= 256) return data + offset;
    if (tail_ && offset == (bytes & ~0xFFu)) return tail_;
    return nullptr;
  }

  bool console_side() const { return id == WorkRam || id == Sg1000Ram || id == Bios; }
  bool cartridge_side() const { return id == Rom || id == ExtraRam || id == BatteryRam; }

  std::int32_t id;
  std::uint8_t* data = nullptr;
  std::uint32_t bytes = 0;

 protected:
  ~MemMap() = default;
  // A region that ends inside a page and never changes its bytes may answer
  // that page from a copy with the open bus's 0xFF after the end.
  const std::uint8_t* tail_ = nullptr;
  std::uint8_t load(std::uint32_t offset) const { return offset < bytes ? data[offset] : 0xFF; }
  void store(std::uint32_t offset, std::uint8_t value) {
    if (offset < bytes) data[offset] = value;
  }
};

// A region that owns its buffer.
class MemStatic final : public MemMap {
 public:
  MemStatic(std::int32_t region_id, std::uint32_t size)
      : MemMap(region_id), buffer_(std::make_unique<std::uint8_t[]>(size)) {
    data = buffer_.get();
    bytes = size;
  }
  std::uint32_t size() const override { return bytes; }
  std::uint8_t read(std::uint32_t offset) override { return load(offset); }
  void write(std::uint32_t offset, std::uint8_t value) override { store(offset, value); }
  bool stores_writes() const override { return true; }

 private:
  std::unique_ptr<std::uint8_t[]> buffer_;
};

// A view of memory owned elsewhere (the host's ROM and BIOS images, the
// cartridge's RAM); empty until pointed at a buffer.
class MemSystem final : public MemMap {
 public:
  MemSystem(std::int32_t region_id, bool protect) : MemMap(region_id), write_protect(protect) {}
  void view(std::uint8_t* buffer, std::uint32_t size) {
    data = buffer;
    bytes = buffer ? size : 0;
    tail_ = write_protect && (bytes & 0xFF) ? padded_tail_.data() : nullptr;
    refresh_tail();
  }
  // The buffer is the host's: its last bytes are taken again before each frame.
  void refresh_tail() {
    if (!tail_) return;
    const std::uint32_t start = bytes & ~0xFFu;
    padded_tail_.fill(0xFF);
    std::memcpy(padded_tail_.data(), data + start, bytes - start);
  }
  std::uint32_t size() const override { return bytes; }
  std::uint8_t read(std::uint32_t offset) override { return load(offset); }
  void write(std::uint32_t offset, std::uint8_t value) override {
    if (!write_protect) store(offset, value);
  }
  bool stores_writes() const override { return !write_protect; }

  const bool write_protect;

 private:
  std::array<std::uint8_t, 256> padded_tail_{};
};

// The bus's own empty region: reads 0xFF, ignores writes.
class MemUnmapped final : public MemMap {
 public:
  MemUnmapped() : MemMap(Unmapped) {}
  std::uint8_t read(std::uint32_t) override { return 0xFF; }
  void write(std::uint32_t, std::uint8_t) override {}
  bool stores_writes() const override { return false; }
};
