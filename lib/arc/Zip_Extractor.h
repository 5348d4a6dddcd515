// The extractor of ZIP archives: the central directory is read once into
// memory and walked; stored and deflated entries are extracted through the
// inflater and checked against their CRC-32.
#pragma once

#include <cstdint>

#include "lib/arc/Archive_Extractor.h"
#include "lib/arc/Zlib_Inflater.h"

class Zip_Extractor : public arc_t {
 public:
  Zip_Extractor();
  ~Zip_Extractor() override;
  static arc_t* create();

 protected:
  arc_error open_path() override;
  arc_error open_reader() override;
  arc_error next_entry() override;
  arc_error rewind_entries() override;
  void close_archive() override;
  void clear_entry() override;
  arc_pos_t tell_entry() const override;
  arc_error seek_entry(arc_pos_t pos) override;
  arc_error entry_data(const void** out) override;
  arc_error extract_bytes(void* out, int n) override;

 private:
  static arc_error read_compressed(void* self, void* out, int* count);
  arc_error read_catalog();
  arc_error update_info(bool advance_first);
  const unsigned char* current_record() { return catalog_.begin() + catalog_pos_; }
  arc_error check_entry();
  arc_error begin_inflater(int64_t file_pos, long buf_size, long initial_read);
  arc_error prepare(bool whole);

  Byte_Vector catalog_;
  int catalog_begin_ = 0;   // file offset of the central directory
  int catalog_pos_ = 0;     // the current record inside the catalog
  int64_t raw_remain_ = 0;  // compressed bytes still to come from the file
  uint32_t crc_ = 0;
  uint32_t correct_crc_ = 0;
  bool deflated_ = false;
  Zlib_Inflater inflater_;
};
