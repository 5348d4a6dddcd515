// arc_t: one opened archive, walked entry by entry, with the current entry's
// information and contents. It is itself a reader of the current entry. Each
// archive kind overrides a few of the virtual operations.
#pragma once

#include <climits>
#include <cstdint>

#include "lib/arc/Byte_Vector.h"
#include "lib/arc/Data_Reader.h"

struct arc_kind;
typedef int64_t arc_pos_t;

struct arc_t : public Data_Reader {
 public:
  ~arc_t() override;

  arc_error open(const char* path);
  // Reads the archive through a reader the caller keeps.
  arc_error open(File_Reader* in, const char* path = nullptr);
  void close();

  const arc_kind* kind() const { return kind_; }
  bool is_open() const { return opened_; }
  bool done() const { return done_; }

  arc_error next();
  arc_error rewind();
  arc_error stat();

  // Entries larger than `limit` bytes are of no use to the caller. A kind
  // that learns an entry's size only by decompressing it stops one byte past
  // the limit and gives that as the size, so that data made to expand without
  // end cost no more than the limit. Kept across opens; none at first.
  void limit_entry_size(int limit) { entry_limit_ = limit; }

  // Valid while the current entry lasts; size, date and CRC after stat().
  const char* name() const { return name_; }
  const char16_t* wide_name() const { return wide_name_; }
  int size() const;
  uint32_t dos_date() const;
  uint32_t crc32() const;

  // Positions count from 1; 0 never names an entry.
  arc_pos_t tell_arc() const;
  arc_error seek_arc(arc_pos_t pos);

  // The whole current entry in memory, valid until the walk moves.
  arc_error data(const void** out);
  // Bytes of the current entry read so far.
  int tell() const { return size_ - remain(); }

 protected:
  explicit arc_t(const arc_kind* kind);

  // For extractors.
  void set_name(const char* name, const char16_t* wide_name = nullptr);
  void set_info(int size, uint32_t date = 0, uint32_t crc = 0);
  arc_error open_own_file(bool unbuffered = false);
  File_Reader& reader() { return *reader_; }
  const char* path() const { return path_.size() ? reinterpret_cast<const char*>(path_.begin()) : ""; }
  bool stat_called() const { return stat_called_; }
  int entry_limit() const { return entry_limit_; }

  arc_error read_raw(void* out, int n) override;

  virtual arc_error open_path();
  virtual arc_error open_reader();
  virtual arc_error next_entry();
  virtual arc_error rewind_entries();
  virtual void close_archive();
  virtual void clear_entry();
  virtual arc_error stat_entry();
  virtual arc_pos_t tell_entry() const;
  virtual arc_error seek_entry(arc_pos_t index);
  // An extractor overrides entry_data or extract_bytes (or both): the base
  // versions rely on each other.
  virtual arc_error entry_data(const void** out);
  virtual arc_error extract_bytes(void* out, int n);

 private:
  arc_error step();
  arc_error store_path(const char* path);
  void clear_entry_state();
  void close_all();

  const arc_kind* kind_;
  int entry_limit_ = INT_MAX;
  Byte_Vector path_;
  File_Reader* reader_ = nullptr;
  Std_File_Reader* own_file_ = nullptr;
  bool opened_ = false;
  int tell_ = 0;
  bool done_ = true;
  const char* name_ = nullptr;
  const char16_t* wide_name_ = nullptr;
  uint32_t date_ = 0;
  uint32_t crc_ = 0;
  int size_ = 0;
  bool stat_called_ = false;
  const unsigned char* data_ = nullptr;
  Byte_Vector own_data_;
};
